// Arithmetic expressions as text, computed in one pass of recursive descent: + - * / % ^ with
// their precedence, parentheses, assignment (a = 2) and clearing (a =), 50 named variables, the
// constants pi and e, 22 functions, and environment variables (names beginning with '_').
// The text is lower-cased first; at most kMaxExpressionLength characters of it are read.
//
// All state is the object's own and nothing is allocated, so an evaluator serves one thread at
// a time and may serve the audio thread; two threads use two evaluators.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "widgets/formula.h"

class Evaluator : public Formula {
 public:
  // Answers the text of an environment variable, or null when it is not set.
  using EnvironmentLookup = const char* (*)(const char* name);

  enum Error {
    kNoError,
    kSyntaxError,
    kUnbalancedParenthesis,
    kDivisionByZero,
    kUnknownVariable,
    kTooManyVariables,
    kUnknownFunction,
    kWrongArgumentCount,
    kMissingArgument,
    kEmptyExpression,
  };

  static constexpr int kMaxVariables = 50;
  static constexpr int kMaxNameLength = 15;
  static constexpr int kMaxExpressionLength = 303;
  static constexpr int kMaxTokenLength = 31;
  // Deeper nesting of parentheses and calls is a syntax error: it bounds the stack.
  static constexpr int kMaxNesting = 100;
  // EvaluateAt reads a formula through a buffer of this many characters, its end included.
  static constexpr int kFormulaBuffer = 200;

  // The process environment by default (a name not set as it is written matches one that
  // differs only in case: the text is lower-cased). Every variable starts cleared.
  explicit Evaluator(EnvironmentLookup environment = nullptr);
  virtual ~Evaluator() = default;

  // 0 or an Error. result: the value, or after an error the value reached at the outermost
  // level (0 when none); assigned (may be null): 1 when the outermost expression assigned or
  // cleared a variable.
  int Evaluate(std::string_view expression, double* result, int* assigned);
  // Formula: every variable cleared, x set, then the formula (cut to kFormulaBuffer - 1
  // characters) evaluated.
  double EvaluateAt(std::string_view formula, double x) override;
  // Formula: the text is parsed once, its steps recorded, and run again for each further x.
  void EvaluateEach(std::string_view formula, std::span<const double> xs, std::span<double> values) override;
  // The texts parsed since the evaluator was made.
  long GetParseCount() const { return parse_count_; }

  // Names are cut to kMaxNameLength characters. False when all slots are taken.
  bool SetVariable(std::string_view name, double value);
  void ClearVariable(std::string_view name);
  void ClearAllVariables();
  // Environment variables for names beginning with '_', else the variables, then the constants.
  bool GetValue(std::string_view name, double* out) const;

  // The message of an error code; "" for 0 or an unknown code.
  static const char* ErrorText(int code);
  int GetErrorCode() const { return error_; }
  // Index of the character before the scan position when the error was raised.
  int GetErrorPosition() const { return error_position_; }
  std::string_view GetErrorToken() const { return error_token_.data(); }

 private:
  enum TokenKind { kEnd, kName, kDelimiter, kNumber };
  struct Variable {
    std::array<char, kMaxNameLength + 1> name{};
    double value = 0.0;
  };
  using Name = std::array<char, kMaxNameLength + 1>;

  // One step of an evaluation over the value slots: the slot's value combined with the other
  // slot's (the first six), set, loaded from or stored to a variable, negated, or a function's
  // value of the arguments in the slots after it.
  struct Step {
    enum Kind : std::uint8_t { kAdd, kSubtract, kMultiply, kDivide, kModulo, kPower, kNumber, kLoad, kStore, kNegate, kCall };
    Kind kind;
    int slot;
    int other;  // the other slot, or the variable
    double number;
    double (*routine)(const double* arguments);
  };
  // Every delimiter opens one slot at most, and a call three after its own.
  static constexpr std::size_t kSlots = kMaxExpressionLength + 4;
  static constexpr std::size_t kMostSteps = 2 * kMaxExpressionLength + 8;

  // The variable's index, or -1 with none.
  int StoreVariable(std::string_view name, double value);
  int FindVariable(std::string_view name) const;
  void Record(const Step& step);
  double Replay(double x);
  void SetSlot(int slot, double value);
  // The slot's value with the next slot's.
  void Combine(Step::Kind kind, int slot);
  void Negate(int slot);
  void GetToken();
  void SkipBlanks();
  bool IsDelimiter(char c) const { return token_kind_ == kDelimiter && token_[0] == c; }
  bool Failed() const { return error_ != kNoError; }
  void Fail(int code);
  // The level answers 1 for an assignment or a clearing.
  int ParseAssignment(int slot);
  void ParseSum(int slot);
  void ParseProduct(int slot);
  void ParsePower(int slot);
  void ParsePrimary(int slot);
  void ParseFunctionCall(int slot);
  // Reads an optional sign; true for '-'.
  bool ParseSign();

  EnvironmentLookup environment_;
  std::array<Variable, kMaxVariables> variables_{};
  std::array<char, kMaxExpressionLength + 1> expression_{};
  int position_ = 0;
  int nesting_ = 0;
  std::array<char, kMaxTokenLength + 1> token_{};
  TokenKind token_kind_ = kEnd;
  double number_ = 0.0;
  int error_ = kNoError;
  int error_position_ = 0;
  std::array<char, kMaxTokenLength + 1> error_token_{};
  std::array<double, kSlots> slots_{};
  int x_variable_ = 0;
  bool recording_ = false;
  bool steps_complete_ = false;
  std::array<Step, kMostSteps> steps_{};
  std::size_t step_count_ = 0;
  long parse_count_ = 0;
};
