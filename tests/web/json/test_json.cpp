// The JSON that the teaching modes answer the page in: a float's nine significant digits, which
// read back as the same float; no infinity or NaN, which JSON has not; strings escaped (a control
// character by its code).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "json/json.h"

namespace {

std::string numberText(double value) {
  std::string out;
  json::number(out, value);
  return out;
}

TEST(Json, NumbersHoldEveryDigitOfAFloat) {
  // The floats nearest 0.1, 1/3 and 2^-126 (the least normal), each written and read back.
  for (const float f : {0.1f, 1.0f / 3.0f, std::numeric_limits<float>::min(), -1234.5678f}) {
    const std::string text = numberText(f);
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), f) << text;
  }
  EXPECT_EQ(numberText(0.1f), "0.100000001");
  EXPECT_EQ(numberText(2.0), "2");
}

TEST(Json, NoInfinityOrNaN) {
  EXPECT_EQ(numberText(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(numberText(-std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(numberText(std::nan("")), "0");
}

TEST(Json, StringsEscaped) {
  std::string out;
  json::string(out, "a \"b\" \\ c\n\x01");
  EXPECT_EQ(out, "\"a \\\"b\\\" \\\\ c\\u000a\\u0001\"");
}

TEST(Json, KeysAfterACommaButTheFirst) {
  std::string out = "{";
  json::key(out, "a");
  json::number(out, 1);
  json::boolean(out, "b", true);
  out += '}';
  EXPECT_EQ(out, "{\"a\":1,\"b\":true}");
}

}  // namespace
