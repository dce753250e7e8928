// The expression evaluator: values and precedence, the functions, errors with their codes and
// partial values, variables (assignment, clearing, the 50 slots, long names), environment
// variables through a fake environment, and evaluators that keep their own state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "support/numbered_name.h"
#include "widgets/evaluator.h"

namespace {

const char* FakeEnvironment(const char* name) {
  if (std::strcmp(name, "path") == 0) return "2.5";
  if (std::strcmp(name, "word") == 0) return "volume";
  return nullptr;
}

struct ValueCase {
  const char* text;
  double value;
};

TEST(EvaluatorTest, Values) {
  const double pi = std::numbers::pi;
  const ValueCase cases[] = {
      {"1 + 2 * 3", 7.0},
      {"(1 + 2) * 3", 9.0},
      {"10 - 4 - 3", 3.0},          // left to right
      {"7 % 3", 1.0},
      {"-7.5 % 2", -1.5},           // fmod
      {"-2^2", 4.0},                // the sign binds tighter than ^
      {"2^-1", 0.5},
      {"2^3^2", 8.0},               // one ^ only; the rest is not read
      {"2 3", 2.0},
      {"1.5.2", 1.5},               // the longest number prefix
      {".5", 0.5},
      {"PI", pi},                   // lower-cased
      {"e", std::numbers::e},
      {"5 * sin(x/PI)", 0.0},       // x = 0
      {"sgn(0)", 1.0},
      {"sgn(-3)", -1.0},
      {"min(2, -1)", -1.0},
      {"max(2, -1)", 2.0},
      {"hypot(3, 4)", 5.0},
      {"deg(pi)", 180.0},
      {"rad(180)", pi},
      {"abs(-2) + floor(1.7) + ceil(1.2)", 5.0},
      {"log10(1000) + log(e) + exp(0) + sqrt(16)", 9.0},
      {"cos(0) + tan(0) + asin(0) + acos(1) + atan(0)", 1.0},
      {"sinh(0) + cosh(0) + tanh(0)", 1.0},
      {"_path * 2", 5.0},           // the environment variable "path"
      {"_word", 0.0},               // a text that is no number reads 0
      {"\t 3 ", 3.0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    Evaluator evaluator(&FakeEnvironment);
    evaluator.SetVariable("x", 0.0);
    double result = -1.0;
    int assigned = -1;
    EXPECT_EQ(evaluator.Evaluate(c.text, &result, &assigned), 0);
    EXPECT_NEAR(result, c.value, 1e-12);
    EXPECT_EQ(assigned, 0);
  }
}

TEST(EvaluatorTest, FormulaAtX) {
  Evaluator evaluator;
  const double pi = std::numbers::pi;
  EXPECT_NEAR(evaluator.EvaluateAt("5 * sin(x/PI)", pi * pi / 2.0), 5.0, 1e-12);
  EXPECT_DOUBLE_EQ(evaluator.EvaluateAt("1/x", 4.0), 0.25);
  EXPECT_DOUBLE_EQ(evaluator.EvaluateAt("1/x", 0.0), 1.0) << "the value reached before the division";
  EXPECT_DOUBLE_EQ(evaluator.EvaluateAt("", 1.0), 0.0);
  // The formula is read through 200 characters: what lies beyond is not part of it.
  const std::string padded = "x" + std::string(198, ' ') + "+ 1";
  EXPECT_DOUBLE_EQ(evaluator.EvaluateAt(padded, 3.0), 3.0);
  // Each formula starts with x alone: what one assigned is unknown to the next.
  EXPECT_DOUBLE_EQ(evaluator.EvaluateAt("k = 2", 1.0), 2.0);
  EXPECT_DOUBLE_EQ(evaluator.EvaluateAt("k * sin(x)", 1.0), 0.0);
  EXPECT_EQ(evaluator.GetErrorCode(), Evaluator::kUnknownVariable);
}

// One parse for a whole table, the same bits as a parse at each x: assignments, clearing,
// functions of several arguments, signs and powers, constants, environment variables, faults
// at some x and at every x, and a fault at the first x, after which each x is parsed afresh.
TEST(EvaluatorTest, EachXOfOneParseGivesWhatEachParseGives) {
  struct Case {
    const char* formula;
    long parses;
  };
  const Case cases[] = {
      {"5 * sin(x/PI)", 1},
      {"a = x * 2", 1},
      {"(a = x * 2) + a * -a ^ -2 % 3", 1},
      {"1 + (k =) + max(1 + 2, (k =))", 1},
      {"hypot(x, min(x, -x)) - sgn(x) * abs(floor(x * 3.5)) + e", 1},
      {"_path * x + 1 / (x - 2.5)", 1},
      {"x + 1 / floor(x)", 1},
      {"a = 3 + unknown", 1},
      {"3 + ", 1},
      {"", 1},
      {"1 / (x + 5)", 513},
      {"x % (x + 5)", 513},
  };
  std::vector<double> xs(513);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = (static_cast<double>(i) / 512.0 - 0.5) * 10.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    Evaluator each(&FakeEnvironment);
    std::vector<double> values(xs.size());
    each.EvaluateEach(c.formula, xs, values);
    EXPECT_EQ(each.GetParseCount(), c.parses);
    Evaluator single(&FakeEnvironment);
    int differing = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const double expected = single.EvaluateAt(c.formula, xs[i]);
      differing += std::memcmp(&expected, &values[i], sizeof expected) != 0 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(EvaluatorTest, TheProcessEnvironmentIsFoundWhateverTheCaseOfTheName) {
  // The text is lower-cased, the names of the environment mostly are not.
  ASSERT_EQ(::setenv("OV_EVAL_Test", "4.5", 1), 0);
  Evaluator evaluator;
  double result = 0.0;
  EXPECT_EQ(evaluator.Evaluate("_OV_EVAL_TEST * 2", &result, nullptr), 0);
  EXPECT_EQ(result, 9.0);
  EXPECT_EQ(evaluator.Evaluate("_ov_eval", &result, nullptr), Evaluator::kUnknownVariable) << "a name's start is no match";
  ::unsetenv("OV_EVAL_Test");
}

struct ErrorCase {
  const char* text;
  int code;
  double partial;
  const char* token;
};

TEST(EvaluatorTest, ErrorsWithTheirCodesAndPartialValues) {
  const ErrorCase cases[] = {
      {"", Evaluator::kEmptyExpression, 0.0, ""},
      {"   ", Evaluator::kEmptyExpression, 0.0, ""},
      {"()", Evaluator::kMissingArgument, 0.0, ")"},
      {"(1", Evaluator::kUnbalancedParenthesis, 1.0, ""},
      {"1/0", Evaluator::kDivisionByZero, 1.0, ""},
      {"3 % (1 - 1)", Evaluator::kDivisionByZero, 3.0, ""},
      {"2 + q", Evaluator::kUnknownVariable, 2.0, "q"},
      {"foo(1)", Evaluator::kUnknownFunction, 0.0, "foo"},
      {"min(1)", Evaluator::kWrongArgumentCount, 0.0, "min"},
      {"sin(1,2)", Evaluator::kWrongArgumentCount, 0.0, "sin"},
      {"hypot(1,2,3,4)", Evaluator::kWrongArgumentCount, 0.0, "hypot"},
      {"sin()", Evaluator::kMissingArgument, 0.0, ")"},
      {"max(1,)", Evaluator::kMissingArgument, 0.0, ")"},
      {"1 $ 2", Evaluator::kSyntaxError, 1.0, "$"},
      {"$", Evaluator::kSyntaxError, 0.0, "$"},
      {"1 + $", Evaluator::kSyntaxError, 1.0, "$"},
      {"4 * )", Evaluator::kSyntaxError, 4.0, ")"},
      {"a == 1", Evaluator::kSyntaxError, 0.0, "="},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    Evaluator evaluator;
    double result = -1.0;
    EXPECT_EQ(evaluator.Evaluate(c.text, &result, nullptr), c.code);
    EXPECT_DOUBLE_EQ(result, c.partial);
    EXPECT_EQ(evaluator.GetErrorToken(), c.token);
  }
}

TEST(EvaluatorTest, ErrorTextsAndPosition) {
  const char* texts[] = {"",
                         "Syntax error",
                         "Unbalanced parenthesis",
                         "Division by zero",
                         "Unknown variable",
                         "Maximum variables exceeded",
                         "Unrecognised funtion",
                         "Wrong number of arguments to funtion",
                         "Missing an argument",
                         "Empty expression"};
  for (int code = 0; code < 10; ++code) EXPECT_STREQ(Evaluator::ErrorText(code), texts[code]);
  EXPECT_STREQ(Evaluator::ErrorText(10), "");

  Evaluator evaluator;
  double result = 0.0;
  EXPECT_EQ(evaluator.Evaluate("1 + $", &result, nullptr), Evaluator::kSyntaxError);
  EXPECT_EQ(evaluator.GetErrorPosition(), 4) << "the offending character";
}

TEST(EvaluatorTest, AssignmentAndClearing) {
  Evaluator evaluator;
  double result = 0.0;
  int assigned = 0;
  EXPECT_EQ(evaluator.Evaluate("a = 3", &result, &assigned), 0);
  EXPECT_EQ(result, 3.0);
  EXPECT_EQ(assigned, 1);
  EXPECT_EQ(evaluator.Evaluate("a*2", &result, &assigned), 0);
  EXPECT_EQ(result, 6.0);
  EXPECT_EQ(evaluator.Evaluate("(b = 2) * b", &result, &assigned), 0);
  EXPECT_EQ(result, 4.0);
  EXPECT_EQ(assigned, 0) << "the assignment was not the outermost expression";
  EXPECT_EQ(evaluator.Evaluate("pi = 3", &result, &assigned), 0);
  EXPECT_EQ(evaluator.Evaluate("pi", &result, &assigned), 0);
  EXPECT_EQ(result, 3.0) << "a variable hides the constant";

  EXPECT_EQ(evaluator.Evaluate("a =", &result, &assigned), 0);
  EXPECT_EQ(assigned, 1);
  EXPECT_EQ(evaluator.Evaluate("a", &result, &assigned), Evaluator::kUnknownVariable);
}

TEST(EvaluatorTest, FiftyVariablesAndLongNames) {
  Evaluator evaluator;
  double result = 0.0;
  for (int i = 0; i < Evaluator::kMaxVariables; ++i) {
    ASSERT_EQ(evaluator.Evaluate(NumberedName("v", i) + " = " + std::to_string(i), &result, nullptr), 0);
  }
  EXPECT_EQ(evaluator.Evaluate("v0 = 100", &result, nullptr), 0) << "an existing name keeps its one slot";
  EXPECT_EQ(evaluator.Evaluate("v0", &result, nullptr), 0);
  EXPECT_EQ(result, 100.0);
  EXPECT_EQ(evaluator.Evaluate("extra = 1", &result, nullptr), Evaluator::kTooManyVariables);
  EXPECT_FALSE(evaluator.SetVariable("another", 1.0));
  evaluator.ClearVariable("v1");
  EXPECT_TRUE(evaluator.SetVariable("another", 1.0));

  Evaluator names;
  ASSERT_EQ(names.Evaluate("abcdefghijklmnopq = 7", &result, nullptr), 0);
  EXPECT_EQ(names.Evaluate("abcdefghijklmnoXYZ", &result, nullptr), 0) << "the first 15 characters name it";
  EXPECT_EQ(result, 7.0);
  EXPECT_TRUE(names.SetVariable("abcdefghijklmnop", 8.0));
  double value = 0.0;
  ASSERT_TRUE(names.GetValue("abcdefghijklmno", &value));
  EXPECT_EQ(value, 8.0);
}

TEST(EvaluatorTest, EachEvaluatorKeepsItsOwnVariables) {
  Evaluator first;
  first.SetVariable("x", 2.0);
  Evaluator second;  // making another clears nothing of the first's
  second.SetVariable("x", 5.0);
  EXPECT_EQ(first.EvaluateAt("x", 2.0), 2.0);
  double value = 0.0;
  ASSERT_TRUE(first.GetValue("x", &value));
  EXPECT_EQ(value, 2.0);
  ASSERT_TRUE(second.GetValue("x", &value));
  EXPECT_EQ(value, 5.0);
}

TEST(EvaluatorTest, LimitsOfTheText) {
  Evaluator evaluator;
  double result = 0.0;
  // Beyond 303 characters the text is not read.
  EXPECT_EQ(evaluator.Evaluate(std::string(302, ' ') + "1+5", &result, nullptr), 0);
  EXPECT_EQ(result, 1.0);
  // A number token longer than a token still reads its whole value.
  EXPECT_EQ(evaluator.Evaluate(std::string(40, '1'), &result, nullptr), 0);
  EXPECT_NEAR(result / 1e39, 1.1111111111111111, 1e-15);
  // Nesting is bounded.
  EXPECT_EQ(evaluator.Evaluate(std::string(150, '(') + "1" + std::string(150, ')'), &result, nullptr),
            Evaluator::kSyntaxError);
  EXPECT_EQ(evaluator.Evaluate(std::string(90, '(') + "1" + std::string(90, ')'), &result, nullptr), 0);
  // Domain errors are the routines' results.
  EXPECT_EQ(evaluator.Evaluate("sqrt(-1)", &result, nullptr), 0);
  EXPECT_TRUE(std::isnan(result));
  EXPECT_EQ(evaluator.Evaluate("log(0)", &result, nullptr), 0);
  EXPECT_TRUE(std::isinf(result));
}

}  // namespace
