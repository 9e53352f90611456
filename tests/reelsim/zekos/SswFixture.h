// Movies compiled from source text for the player's tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "OsFixture.h"
#include "PictureWriter.h"
#include "SswWriter.h"
#include "zekos/src/os2d.h"
#include "zekos/src/pspsswplayer.h"

// Compiles movie source into bytes, loads them through the player and reads back variables that
// the movie's actions stored. Each test starts with the player's shared state reset and the 2D
// layer up, and that layer goes down before the base fixture does. A Movie owns the compiled bytes
// and the working memory whose raw pointers the loader receives, so keep it alive while its
// SswMovie is in use.
class SswTest : public OsTest {
protected:
    struct Movie {
        std::vector<uint8_t> data;
        std::vector<uint8_t> memory;
        SswMovie* m = nullptr;
    };

    void SetUp() override {
        OsTest::SetUp();
        sswResetShared();
        ASSERT_EQ(os2dInit(0, nullptr), 1);
    }
    void TearDown() override {
        os2dTerm();
        OsTest::TearDown();
    }

    static std::vector<uint8_t> Compile(const std::string& source) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(reeltools::SswCompile(source, "", &out, &error)) << error;
        return out;
    }
    static SswMovie* Load(Movie& mv) {
        int32_t size = sswMovieSize(mv.data.data(), uint32_t(mv.data.size()));
        // A negative size means the data was refused; nothing is allocated then.
        if (size < 0) return nullptr;
        mv.memory.assign(size_t(size), 0);
        mv.m = sswMovieLoad(mv.data.data(), uint32_t(mv.data.size()), mv.memory.data(), uint32_t(size));
        return mv.m;
    }
    static SswMovie* Load(Movie& mv, const std::string& source) {
        mv.data = Compile(source);
        return Load(mv);
    }
    // A top-level number the movie's actions stored (NaN when there is none).
    static float Number(SswMovie* m, const char* name) {
        SswTypedValue v{name, 0, {}};
        // Type 2 is a number and type 3 a string; another type counts as absent.
        if (sswGetVariable(m, &v) < 0 || v.type != 2) return std::nanf("");
        return v.value.f;
    }
    static std::string Text(SswMovie* m, const char* name) {
        SswTypedValue v{name, 0, {}};
        if (sswGetVariable(m, &v) < 0 || v.type != 3) return "<none>";
        return v.value.s;
    }
};
