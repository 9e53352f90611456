// Helpers shared by the stand-in's tests.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_paths.h"
#include "tests/support/TestFiles.h"

namespace hostcore_test {

using test_files::ReadBytes;
using test_files::TempDir;
using test_files::WriteBytes;
using test_files::WriteText;

// The fixture pack built by packtool from fixtures/resources.manifest.
inline std::vector<uint8_t> FixturePack() { return ReadBytes(std::string(HS_TEST_FIXTURES) + "/resources.pack"); }

}  // namespace hostcore_test
