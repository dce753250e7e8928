/*
 * Evaluates arithmetic text held in fixed buffers. Evaluate copies the text in lower case, loads
 * the first token and descends from ParseAssignment through sums, products and powers to single
 * values. Each level leaves its value in the slot it was given and uses the slots after it for
 * right operands and arguments. The first error sticks, and the levels return as soon as they see
 * it. While EvaluateEach is recording, the same calls also log their slot operations, which Replay
 * then runs for further x without parsing.
 */
#include "widgets/evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include <unistd.h>

#include "platform/os/numbers.h"
#include "platform/os/paths.h"

namespace {

// The routine reads its arguments from consecutive doubles, so it can be pointed straight at the
// value slots. A plain function pointer also fits into a recorded step without allocation.
struct Function {
  const char* name;
  int arguments;
  double (*routine)(const double* a);
};

// Names must be in lower case, as the text is lower-cased before the lookup. sgn answers 1 for
// zero.
constexpr Function kFunctions[] = {
    {"sin", 1, [](const double* a) { return std::sin(a[0]); }},
    {"cos", 1, [](const double* a) { return std::cos(a[0]); }},
    {"tan", 1, [](const double* a) { return std::tan(a[0]); }},
    {"asin", 1, [](const double* a) { return std::asin(a[0]); }},
    {"acos", 1, [](const double* a) { return std::acos(a[0]); }},
    {"atan", 1, [](const double* a) { return std::atan(a[0]); }},
    {"sinh", 1, [](const double* a) { return std::sinh(a[0]); }},
    {"cosh", 1, [](const double* a) { return std::cosh(a[0]); }},
    {"tanh", 1, [](const double* a) { return std::tanh(a[0]); }},
    {"exp", 1, [](const double* a) { return std::exp(a[0]); }},
    {"log", 1, [](const double* a) { return std::log(a[0]); }},
    {"log10", 1, [](const double* a) { return std::log10(a[0]); }},
    {"sqrt", 1, [](const double* a) { return std::sqrt(a[0]); }},
    {"floor", 1, [](const double* a) { return std::floor(a[0]); }},
    {"ceil", 1, [](const double* a) { return std::ceil(a[0]); }},
    {"abs", 1, [](const double* a) { return std::fabs(a[0]); }},
    {"hypot", 2, [](const double* a) { return std::hypot(a[0], a[1]); }},
    {"deg", 1, [](const double* a) { return a[0] * 57.29577951308232; }},
    {"rad", 1, [](const double* a) { return a[0] * 0.017453292519943295; }},
    {"sgn", 1, [](const double* a) { return a[0] >= 0.0 ? 1.0 : -1.0; }},
    {"min", 2, [](const double* a) { return a[0] < a[1] ? a[0] : a[1]; }},
    {"max", 2, [](const double* a) { return a[0] > a[1] ? a[0] : a[1]; }},
};
// One more than the largest count in the table, so a surplus argument is still read and then
// reported: min(1,2,3) reaches a count of 3 and fails as a wrong count. A larger value would also
// need more room in kSlots.
constexpr int kMostArguments = 3;

struct Constant {
  const char* name;
  double value;
};
// Searched after the variables, so a formula that assigns e = 5 hides the constant until that
// variable is cleared.
constexpr Constant kConstants[] = {{"pi", 3.141592653589793}, {"e", 2.718281828459045}};

// The name as it is, else the first variable whose name differs only in case (the expression
// was lower-cased; Linux names are mostly upper-case). Nothing is allocated: the audio thread
// evaluates too.
const char* ProcessEnvironment(const char* name) {
  if (const char* exact = std::getenv(name)) return exact;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && platform::os::EqualsIgnoringCase(text.substr(0, equals), name)) {
      // Points into the environment itself, just past the '='; for "HOME=/root" equals is 4 and
      // the answer starts at index 5.
      return *entry + equals + 1;
    }
  }
  return nullptr;
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Digits count here, but GetToken tests for a digit first, so a name starts with a letter or an
// underscore.
bool IsNameChar(char c) { return IsLower(c) || IsDigit(c) || c == '_'; }
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies at most the array's size - 1 characters and ends them with a zero.
template <std::size_t N>
void CopyCut(std::string_view text, std::array<char, N>& to) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(to.data(), text.data(), n);
  to[n] = '\0';
}

}  // namespace

// A null lookup is replaced here, so GetValue can call environment_ without a check.
Evaluator::Evaluator(EnvironmentLookup environment)
    : environment_(environment != nullptr ? environment : &ProcessEnvironment) {
  ClearAllVariables();
}

const char* Evaluator::ErrorText(int code) {
  switch (code) {
    case kSyntaxError: return "Syntax error";
    case kUnbalancedParenthesis: return "Unbalanced parenthesis";
    case kDivisionByZero: return "Division by zero";
    case kUnknownVariable: return "Unknown variable";
    case kTooManyVariables: return "Maximum variables exceeded";
    case kUnknownFunction: return "Unrecognised funtion";
    case kWrongArgumentCount: return "Wrong number of arguments to funtion";
    case kMissingArgument: return "Missing an argument";
    case kEmptyExpression: return "Empty expression";
    default: return "";
  }
}

// ---- Variables

void Evaluator::ClearAllVariables() {
  // An empty name marks a free slot, so resetting an entry also releases it.
  for (Variable& variable : variables_) variable = Variable{};
}

void Evaluator::ClearVariable(std::string_view name) {
  // Cut as StoreVariable cuts it, so a name of 20 characters finds the entry stored under its
  // first 15.
  name = name.substr(0, std::min<std::size_t>(name.size(), kMaxNameLength));
  for (Variable& variable : variables_) {
    if (variable.name[0] != '\0' && name == variable.name.data()) variable = Variable{};
  }
}

bool Evaluator::SetVariable(std::string_view name, double value) { return StoreVariable(name, value) >= 0; }

int Evaluator::StoreVariable(std::string_view name, double value) {
  // Releasing the old entry first prevents duplicates and lets a known name be set again even when
  // the table is full.
  ClearVariable(name);
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    Variable& variable = variables_[i];
    if (variable.name[0] != '\0') continue;
    CopyCut(name, variable.name);
    variable.value = value;
    return static_cast<int>(i);
  }
  return -1;
}

// Answers the index that a load step needs; names with a leading underscore are left to GetValue.
int Evaluator::FindVariable(std::string_view name) const {
  if (name.empty() || name[0] == '_') return -1;  // an environment variable
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    if (variables_[i].name[0] != '\0' && name == variables_[i].name.data()) return static_cast<int>(i);
  }
  return -1;
}

bool Evaluator::GetValue(std::string_view name, double* out) const {
  if (!name.empty() && name[0] == '_') {
    Name bare;
    // The underscore is dropped and the rest gets the ending zero the lookup needs: "_home" asks
    // for "home".
    CopyCut(name.substr(1), bare);
    const char* text = environment_(bare.data());
    if (text == nullptr) return false;
    *out = platform::os::ParseDouble(text);
    return true;
  }
  for (const Variable& variable : variables_) {
    if (variable.name[0] != '\0' && name == variable.name.data()) {
      *out = variable.value;
      return true;
    }
  }
  for (const Constant& constant : kConstants) {
    if (name == constant.name) {
      *out = constant.value;
      return true;
    }
  }
  // The output is left untouched when the name is unknown.
  return false;
}

// ---- Evaluation

double Evaluator::EvaluateAt(std::string_view formula, double x) {
  // What one formula assigned must not reach the next, nor the other thread's evaluator differ.
  ClearAllVariables();
  // The table has just been emptied, so x takes index 0; Replay puts its x at this same index.
  x_variable_ = StoreVariable("x", x);
  double result = 0.0;
  // The error code is not passed on here: a formula that fails yields whatever the outermost slot
  // held.
  Evaluate(formula.substr(0, std::min<std::size_t>(formula.size(), kFormulaBuffer - 1)), &result, nullptr);
  return result;
}

void Evaluator::EvaluateEach(std::string_view formula, std::span<const double> xs, std::span<double> values) {
  // The shorter span decides; values beyond it are not written.
  const std::size_t count = std::min(xs.size(), values.size());
  if (count == 0) return;
  // The first evaluation records its steps. Only a division by zero depends on x, and it ends
  // the recording before the formula's end: then every x is evaluated afresh.
  recording_ = true;
  step_count_ = 0;
  steps_complete_ = true;
  values[0] = EvaluateAt(formula, xs[0]);
  recording_ = false;
  // An error other than a division by zero does not depend on x, so the steps recorded up to it
  // replay to the same partial value.
  for (std::size_t i = 1; i < count; ++i) values[i] = steps_complete_ ? Replay(xs[i]) : EvaluateAt(formula, xs[i]);
}

void Evaluator::Record(const Step& step) {
  if (!recording_) return;
  // A full array makes the recording unusable as a whole, and EvaluateEach then parses the formula
  // for each x.
  if (step_count_ == steps_.size()) {
    steps_complete_ = false;
    return;
  }
  steps_[step_count_++] = step;
}

double Evaluator::Replay(double x) {
  // A local table, so stores made during a replay do not reach variables_ or the next x.
  std::array<double, kMaxVariables> variables{};
  variables[static_cast<std::size_t>(x_variable_)] = x;
  slots_[0] = 0.0;
  for (std::size_t i = 0; i < step_count_; ++i) {
    const Step& step = steps_[i];
    double& value = slots_[static_cast<std::size_t>(step.slot)];
    // Relies on the order of Step::Kind: up to kPower, other is a slot, while for a load or a
    // store it is a variable index. A new kind must be placed accordingly.
    const double other = step.kind <= Step::kPower ? slots_[static_cast<std::size_t>(step.other)] : 0.0;
    switch (step.kind) {
      case Step::kAdd: value += other; break;
      case Step::kSubtract: value -= other; break;
      case Step::kMultiply: value *= other; break;
      case Step::kDivide:
      case Step::kModulo:
        // The fault ends the evaluation with what the outermost level holds.
        if (other == 0.0) return slots_[0];
        value = step.kind == Step::kDivide ? value / other : std::fmod(value, other);
        break;
      case Step::kPower: value = std::pow(value, other); break;
      case Step::kNumber: value = step.number; break;
      case Step::kLoad: value = variables[static_cast<std::size_t>(step.other)]; break;
      case Step::kStore: variables[static_cast<std::size_t>(step.other)] = value; break;
      case Step::kNegate: value = -value; break;
      // The arguments were computed into the slots directly after this one, just as
      // ParseFunctionCall laid them out.
      case Step::kCall: value = step.routine(&value + 1); break;
    }
  }
  return slots_[0];
}

int Evaluator::Evaluate(std::string_view expression, double* result, int* assigned) {
  const std::size_t length = std::min<std::size_t>(expression.size(), kMaxExpressionLength);
  for (std::size_t i = 0; i < length; ++i) expression_[i] = ToLower(expression[i]);
  // A zero byte inside the text ends it, as it would a C string.
  expression_[length] = '\0';
  ++parse_count_;
  position_ = 0;
  nesting_ = 0;
  error_ = kNoError;
  error_position_ = 0;
  error_token_[0] = '\0';
  token_[0] = '\0';
  token_kind_ = kEnd;
  // Gives 0 as the result when the text fails before any value is reached.
  slots_[0] = 0.0;
  int flag = 0;
  // The parse levels expect the current token to be loaded already, and each leaves the first
  // token it did not use.
  GetToken();
  if (!Failed() && token_kind_ == kEnd) Fail(kEmptyExpression);
  if (!Failed()) flag = ParseAssignment(0);
  *result = slots_[0];
  if (assigned != nullptr) *assigned = flag;
  return error_;
}

void Evaluator::Fail(int code) {
  // Keeps the first error, with its position and token, when an outer level fails afterwards.
  if (Failed()) return;
  error_ = code;
  error_position_ = std::max(position_ - 1, 0);
  error_token_ = token_;
}

// The ending zero is not a blank, so the scan cannot leave the text.
void Evaluator::SkipBlanks() {
  while (expression_[static_cast<std::size_t>(position_)] == ' ' || expression_[static_cast<std::size_t>(position_)] == '\t') {
    ++position_;
  }
}

// Loads the next token and moves position_ to the first non-blank after it. At the end of the text
// the kind is kEnd and the token is empty.
void Evaluator::GetToken() {
  token_kind_ = kEnd;
  token_[0] = '\0';
  SkipBlanks();
  const char* text = expression_.data();
  const int start = position_;
  const char c = text[start];
  // Must come before strchr, which would also find the zero that ends its own string and take the
  // end for a delimiter.
  if (c == '\0') return;
  if (std::strchr("+-*/%^(),=", c) != nullptr) {
    token_kind_ = kDelimiter;
    ++position_;
  } else if (IsDigit(c) || c == '.') {
    // A number is digits and points only, without sign or exponent: "2e3" gives the number 2 and
    // then the name e3.
    token_kind_ = kNumber;
    while (IsDigit(text[position_]) || text[position_] == '.') ++position_;
    number_ = platform::os::ParseDouble(std::string_view(text + start, static_cast<std::size_t>(position_ - start)));
  } else if (IsNameChar(c)) {
    token_kind_ = kName;
    while (IsNameChar(text[position_])) ++position_;
  } else {
    // The character is made the token so that Fail can report it, and the position moves past it
    // first: in "2$" it becomes 2, so the error position is 1.
    token_[0] = c;
    token_[1] = '\0';
    ++position_;
    Fail(kSyntaxError);
    return;
  }
  // Names are cut to the length stored for variables, so that both compare equal. A long number
  // loses only token text, as its value was parsed above from all its characters.
  const std::size_t most = token_kind_ == kName ? kMaxNameLength : kMaxTokenLength;
  CopyCut(std::string_view(text + start, std::min<std::size_t>(static_cast<std::size_t>(position_ - start), most)),
          token_);
  // Lets the parser look one character ahead for '=' or '(' even when blanks precede it, as in "a
  // = 2".
  SkipBlanks();
}

// Recorded as a fixed number, so it suits values that do not change with x; variables are logged
// as loads instead.
void Evaluator::SetSlot(int slot, double value) {
  slots_[static_cast<std::size_t>(slot)] = value;
  Record({Step::kNumber, slot, 0, value, nullptr});
}

// The left operand is in the slot and the right one in the next; the result replaces the left. The
// caller must have ruled out a zero divisor.
void Evaluator::Combine(Step::Kind kind, int slot) {
  double& value = slots_[static_cast<std::size_t>(slot)];
  const double right = slots_[static_cast<std::size_t>(slot) + 1];
  switch (kind) {
    case Step::kAdd: value += right; break;
    case Step::kSubtract: value -= right; break;
    case Step::kMultiply: value *= right; break;
    case Step::kDivide: value /= right; break;
    case Step::kModulo: value = std::fmod(value, right); break;
    case Step::kPower: value = std::pow(value, right); break;
    default: break;
  }
  Record({kind, slot, slot + 1, 0.0, nullptr});
}

void Evaluator::Negate(int slot) {
  slots_[static_cast<std::size_t>(slot)] = -slots_[static_cast<std::size_t>(slot)];
  Record({Step::kNegate, slot, 0, 0.0, nullptr});
}

int Evaluator::ParseAssignment(int slot) {
  // Only a name directly followed by '=' starts an assignment; otherwise nothing has been consumed
  // and the name is parsed as a value.
  if (token_kind_ == kName && expression_[static_cast<std::size_t>(position_)] == '=') {
    // Copied because the next GetToken overwrites token_.
    Name name;
    CopyCut(token_.data(), name);
    GetToken();  // the '='
    GetToken();
    if (Failed()) return 1;
    if (token_kind_ == kEnd) {
      ClearVariable(name.data());
      return 1;
    }
    // The right side is a sum, so a nested assignment needs parentheses, as in a = (b = 2).
    ParseSum(slot);
    if (Failed()) return 1;
    const int variable = StoreVariable(name.data(), slots_[static_cast<std::size_t>(slot)]);
    if (variable < 0) {
      Fail(kTooManyVariables);
    } else {
      // Replay repeats the store under the same index, so later loads of this name find the value
      // computed from the new x.
      Record({Step::kStore, slot, variable, 0.0, nullptr});
    }
    return 1;
  }
  ParseSum(slot);
  return 0;
}

// Works from left to right: for 7-2-1 the slot holds 7, then 5, then 4, with the next slot reused
// for each right operand.
void Evaluator::ParseSum(int slot) {
  ParseProduct(slot);
  while (!Failed() && (IsDelimiter('+') || IsDelimiter('-'))) {
    // Saved because reading the right operand replaces the token.
    const char op = token_[0];
    GetToken();
    SetSlot(slot + 1, 0.0);
    ParseProduct(slot + 1);
    if (Failed()) return;
    Combine(op == '+' ? Step::kAdd : Step::kSubtract, slot);
  }
}

// The three operators rank equally and run from left to right: 2*3%4 gives 6, then 2.
void Evaluator::ParseProduct(int slot) {
  ParsePower(slot);
  while (!Failed() && (IsDelimiter('*') || IsDelimiter('/') || IsDelimiter('%'))) {
    const char op = token_[0];
    GetToken();
    SetSlot(slot + 1, 0.0);
    ParsePower(slot + 1);
    if (Failed()) return;
    // Tested before Combine, so the slot still holds the left operand when the evaluation stops.
    if (op != '*' && slots_[static_cast<std::size_t>(slot) + 1] == 0.0) {
      // At another x the formula may go on: a recording ends incomplete here.
      steps_complete_ = false;
      Fail(kDivisionByZero);
      return;
    }
    Combine(op == '*' ? Step::kMultiply : op == '/' ? Step::kDivide : Step::kModulo, slot);
  }
}

// Takes one sign at most; in "--2" the second one reaches ParsePrimary and is a syntax error.
bool Evaluator::ParseSign() {
  if (!IsDelimiter('+') && !IsDelimiter('-')) return false;
  const bool negative = token_[0] == '-';
  GetToken();
  return negative;
}

// The sign is applied before the power: for -2^2 the slot becomes -2 and the result is 4.
void Evaluator::ParsePower(int slot) {
  if (Failed()) return;
  const bool negative = ParseSign();
  ParsePrimary(slot);
  if (Failed()) return;
  if (negative) Negate(slot);
  if (!IsDelimiter('^')) return;
  GetToken();
  const bool negative_exponent = ParseSign();
  SetSlot(slot + 1, 0.0);
  ParsePrimary(slot + 1);
  if (Failed()) return;
  if (negative_exponent) Negate(slot + 1);
  Combine(Step::kPower, slot);
}

void Evaluator::ParsePrimary(int slot) {
  if (Failed()) return;
  if (IsDelimiter('(')) {
    // Error returns leave the count raised, which does no harm because Evaluate resets it.
    if (++nesting_ > kMaxNesting) return Fail(kSyntaxError);
    GetToken();
    if (Failed()) return;
    if (IsDelimiter(')')) return Fail(kMissingArgument);
    // Starts again at the assignment level, so (a=2)*a stores 2, loads it again and gives 4.
    ParseAssignment(slot);
    if (Failed()) return;
    if (!IsDelimiter(')')) return Fail(kUnbalancedParenthesis);
    --nesting_;
    GetToken();
    return;
  }
  if (token_kind_ == kNumber) {
    SetSlot(slot, number_);
    GetToken();
    return;
  }
  if (token_kind_ == kName) {
    // Checked before the variables, so a variable called sin does not hide the function, and x(2)
    // is an unknown function.
    if (expression_[static_cast<std::size_t>(position_)] == '(') return ParseFunctionCall(slot);
    // A variable is read afresh at each x; a constant or an environment variable once.
    if (const int variable = FindVariable(token_.data()); variable >= 0) {
      slots_[static_cast<std::size_t>(slot)] = variables_[static_cast<std::size_t>(variable)].value;
      Record({Step::kLoad, slot, variable, 0.0, nullptr});
    } else {
      double value = 0.0;
      if (!GetValue(token_.data(), &value)) return Fail(kUnknownVariable);
      SetSlot(slot, value);
    }
    GetToken();
    return;
  }
  // Reached by a delimiter that cannot start a value and by the end of the text, as after "2+".
  Fail(kSyntaxError);
}

void Evaluator::ParseFunctionCall(int slot) {
  const Function* function = nullptr;
  for (const Function& candidate : kFunctions) {
    if (std::strcmp(candidate.name, token_.data()) == 0) {
      function = &candidate;
      break;
    }
  }
  if (function == nullptr) return Fail(kUnknownFunction);
  if (++nesting_ > kMaxNesting) return Fail(kSyntaxError);
  GetToken();  // the '('
  // The arguments lie in the slots after the call's own.
  int count = 0;
  do {
    // Steps past the opening parenthesis on the first round and past a comma on the later ones.
    GetToken();
    if (Failed()) return;
    if (IsDelimiter(')') || IsDelimiter(',')) return Fail(kMissingArgument);
    // Each argument gets the next slot and works only in slots from there on, so earlier ones stay
    // intact: hypot(3,4) in slot 0 puts 3 in slot 1, 4 in slot 2 and then 5 in slot 0.
    SetSlot(slot + 1 + count, 0.0);
    ParseAssignment(slot + 1 + count);
    if (Failed()) return;
    ++count;
  } while (IsDelimiter(',') && count < kMostArguments);
  --nesting_;
  GetToken();  // the closing parenthesis; a missing one is not reported
  if (Failed()) return;
  if (count != function->arguments) {
    // The scan has moved past the call, so the function's name is put back as the token for Fail
    // to report.
    CopyCut(function->name, token_);
    return Fail(kWrongArgumentCount);
  }
  // Runs after the count check, so the routine reads only slots that this call has filled.
  slots_[static_cast<std::size_t>(slot)] = function->routine(&slots_[static_cast<std::size_t>(slot) + 1]);
  Record({Step::kCall, slot, 0, 0.0, function->routine});
}
