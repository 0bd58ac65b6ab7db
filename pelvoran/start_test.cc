#include <gtest/gtest.h>

#include "pelvoran/program.h"

namespace brax {
namespace {
TEST(Pelvoran, Placeholder) { SUCCEED(); }
}  // namespace
}  // namespace brax
