#pragma once
// Free helpers that every subsystem uses: number and text conversions, file names, byte order,
// four-character codes, flag bits, time conversions and a float test. They keep no state, and
// every conversion is independent of the process locale.

#include <cstdint>
#include <string>
#include <string_view>

// Sets (on) or clears the mask bits; answers true when the flags did not change.
bool SetFlagBits(unsigned& flags, unsigned mask, bool on);
bool IntsEqual(int a, int b);

// Whole milliseconds of a sample count and back, in integer steps that do not overflow; the
// results saturate at the int range, and a rate that is not positive gives 0.
int SamplesToMs(int samples, int sampleRate);
int MsToSamples(int milliseconds, int sampleRate);

// Reverses the byte order of `count` consecutive 32-bit words in place (big-endian fields).
void SwapLongs(void* words, int count);

// True for a subnormal float: not zero, with an all-zero exponent field.
bool IsDenormal(float value);

// The leading number of the text by strtod's and strtol's rules (0 when there is none).
double StringToDouble(std::string_view text);
int StringToInt(std::string_view text, int base);

// True when the path is not empty and names a file that can be opened for reading.
bool FileExists(std::string_view path);

// Copies at most size - 1 characters and always ends them with a zero byte; a size below 1
// writes nothing.
void CopyToCharBuffer(std::string_view text, char* buffer, int size);

// File names: the extension is what follows the last '.' that stands after the last '/' or '\'
// and is not the first character of the path.
std::string RemoveFileExtension(std::string_view path);
// The extension in lower case, or empty.
std::string GetFileExtension(std::string_view path);
// Whether GetFileExtension would answer a non-empty extension; allocates nothing.
bool HasFileExtension(std::string_view path);
// The part after the last '\' (only the backslash counts).
std::string GetFileName(std::string_view path);
// The folder, one '\', and the name without one leading '\'.
std::string JoinPath(std::string_view folder, std::string_view name);

// The first four characters of the text padded with blanks, first character highest, each taken
// as a signed byte, in 32-bit wrapping arithmetic.
std::int32_t MakeFourCharCode(std::string_view text);

// "%f", then trailing zeros removed, and the point too when it is then last: 2.5, 100, 0.
std::string FloatToText(double value);
// "%d".
std::string IntToText(int value);
// A copy of the text; texts of 500 characters or more are cut to their first 499.
std::string ToStdString(std::string_view text);
