// The process locale set to German (a decimal comma) for a scope, as a host may set it; the one
// before is put back after. Installed by scripts/setup; IsSet() is false where it is missing.
#pragma once

#include <clocale>
#include <string>

namespace test_support {

class GermanLocale {
 public:
  GermanLocale() : saved_(std::setlocale(LC_ALL, nullptr)), set_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
  ~GermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  bool IsSet() const { return set_; }

 private:
  std::string saved_;
  bool set_;
};

}  // namespace test_support
