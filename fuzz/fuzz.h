// Fuzz targets for what the record store and the data tool read from
// outside: key files, data files and their records, the sealed setup file,
// CSV. Each target is one .cc file defining LLVMFuzzerTestOneInput() and
// brax_fuzz_seeds(), the seed inputs made by the real engine in a scratch
// directory. driver.cc runs a target without libFuzzer (seeds, then
// mutations for a bounded time); with BRAXEN_FUZZ=ON and clang the same
// target links libFuzzer instead (README, "Fuzzing").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Seed inputs of the target.
std::vector<std::string> brax_fuzz_seeds();

namespace brax::fuzz {

// A scratch directory of this process, made once, removed at exit.
const std::string& scratch_dir();
// Writes `bytes` to `name` in the scratch directory and returns its path.
std::string put_file(const std::string& name, const uint8_t* data, size_t size);
std::string get_file(const std::string& path);
// Removes every file of the scratch directory.
void clear_scratch();

}  // namespace brax::fuzz
