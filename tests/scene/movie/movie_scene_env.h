// A movie scene on a disc made in a temporary directory: the vector-movie
// archive (its segment list, file list, vector files, subtitles and sound
// header), the video files and the sound body, the scene's resources (movie
// list and panel layouts), and frames run as the runner runs them.
#pragma once
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/NameHash.h"
#include "host/SystemData.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SFSceneControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SoundStreamControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/VideoDecoderControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/movie/SceneMovie.h"
#include "tests/scene/movie/movie_test_env.h"
#include "tests/support/FrameSteps.h"

class MovieSceneTest : public MovieDiscTest, public FrameSteps<MovieSceneTest, 2000> {
    friend class FrameSteps<MovieSceneTest, 2000>;

protected:
    void SetUp() override {
        MovieDiscTest::SetUp();
        HostTrace::Reset();
        mkdir((root_ + "/stream").c_str(), 0755);
        SystemData::SetOption(1, 1);
        SystemData::SetOption(3, 1);
        SetList("number,directory\n1,clip\n");
        std::vector<PackWriter::Entry> layouts;
        for (const char* name : {"105_flash_noaction.cse", "100_movie_control.cse"})
            layouts.push_back({HashName(name), Bytes(name)});
        const std::vector<uint8_t> icons = PackWriter::Build(layouts);
        ResourceControl::Add(HashName("ICON_RES"), icons.data(), uint32_t(icons.size()));
        // The layouts name no texture: an empty texture pack.
        const std::vector<uint8_t> textures = PackWriter::Build({});
        ResourceControl::Add(HashName("ICON_TEX"), textures.data(), uint32_t(textures.size()));
    }
    void TearDown() override {
        if (scene) {
            scene->Finalize();
            delete scene;
            scene = nullptr;
        }
        MovieDiscTest::TearDown();
    }

    static std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
    static void SetList(const std::string& csv) {
        ResourceControl::Add(HashName("movie_list.csv"), csv.data(), uint32_t(csv.size()));
    }

    // Movie "clip": `segments` are the segment list's rows (a name with "pmf"
    // is a video of `pictures` pictures of 3003 ticks, written to the disc);
    // each other row is a vector file of `vectorFrames` frames. A sound of
    // `soundSeconds` (none when 0) and the subtitle table `subtitles`.
    void WriteClip(const std::vector<std::string>& segments, int vectorFrames = 60, int pictures = 60,
                   float soundSeconds = 60.0f, const std::string& subtitles = "") {
        std::map<std::string, std::string> files;
        std::string list, cpk;
        for (const std::string& s : segments) {
            list += s + "\n";
            if (s.find("pmf") != std::string::npos) {
                WriteMovie(s, "pictures " + std::to_string(pictures) + "\nperiod 3003\nstart 90000\n");
            } else {
                cpk += s + ".swf\n";
                files["scaleform/clip/" + s + ".swf"] = "frames " + std::to_string(vectorFrames) + "\n";
            }
        }
        files["psmf/clip.txt"] = list;
        files["scaleform/clip/_cpklist.txt"] = cpk;
        if (!subtitles.empty()) files["scaleform/clip/clip.csv"] = subtitles;
        if (soundSeconds > 0.0f) {
            files["scaleform/clip/clip.sgh"] = "length " + std::to_string(soundSeconds) + "\n";
            std::ofstream(root_ + "/stream/clip.sgb") << "sound body\n";
        }
        std::vector<PackWriter::Entry> entries;
        for (const auto& f : files) entries.push_back({HashName(f.first.c_str()), Bytes(f.second)});
        const std::vector<uint8_t> pack = PackWriter::Build(entries);
        std::ofstream out(root_ + "/scaleform.cpk", std::ios::binary);
        out.write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
    }

    void Start(int sceneId = 200, int number = 1) {
        const SceneRequest request = {sceneId, {number, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene = new SceneMovie;
        scene->Initialize();
    }
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
        scene->Update();
    }
    // Frames until `done` holds (at most `limit`); whether it did. The video
    // comes from real threads, so a frame may wait a little for them.
    template <class Done>
    bool RunUntil(Done done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
            if (scene->syncWait || scene->IsVideoSegment()) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    bool Playing() { return RunUntil([&] { return !scene->syncWait && scene->controlMode == movie::kControlPlay; }); }
    QwSFScene* Movie() const { return scene->vectorMovie.get(); }
    SoundStream* Sound() const { return SoundStreamControl::Live(); }
    // The segment events so far: "<segment> <kind>".
    static std::vector<std::string> Segments() {
        std::vector<std::string> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "SceneMovie::Segment") out.push_back(std::to_string(r.args[0].i) + " " + std::string(r.args[1].Text()));
        return out;
    }

    SceneMovie* scene = nullptr;
};
