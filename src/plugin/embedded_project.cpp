/*
 * Finds the project note by walking an ELF file from its header to the section header table, the
 * section names, the matching section and the notes inside it. The walk is written once against
 * ElfSource, which is backed either by an image in memory or by a file read in pieces. Offsets and
 * sizes taken from the file pass a bounds check before they are used, and a failed check throws.
 * EncodeProjectNote writes the layout that FindNoteIn reads, so the two must change together.
 */
#include "plugin/embedded_project.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "registry/library_folders.h"

namespace plugin {
namespace {

using platform::os::FileException;

constexpr std::size_t kElfHeaderSize = 64;
constexpr std::uint64_t kSectionHeaderSize = 64;
constexpr std::uint32_t kSectionTypeNote = 7;
// ELF reserves section indexes from here up, so they do not name an entry of the table.
constexpr std::uint16_t kFirstReservedSectionIndex = 0xff00;
constexpr std::size_t kNoteHeaderSize = 12;
constexpr std::size_t kNoteAlignment = 4;

// Values are put together byte by byte, so the pointer needs no alignment and the machine's byte
// order does not matter: 0x34 0x12 gives 0x1234.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | static_cast<std::uint32_t>(Le16(p + 2)) << 16; }
std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | static_cast<std::uint64_t>(Le32(p + 4)) << 32; }

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Rounds up to a multiple of 4: 5 becomes 8, 4 stays 4. The 64-bit type matters, since a 32-bit
// size of 0xFFFFFFFF rounds to 0x100000000 and would wrap to 0 in 32 bits, passing the checks that
// follow.
std::uint64_t PaddedToNote(std::uint64_t size) {
  return (size + kNoteAlignment - 1) / kNoteAlignment * kNoteAlignment;
}

// Random access to the bytes of one file. Callers ask only for ranges inside Size().
class ElfSource {
 public:
  explicit ElfSource(std::string name) : m_name(std::move(name)) {}
  virtual ~ElfSource() = default;
  virtual std::uint64_t Size() const = 0;
  virtual void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    throw FileException(FileException::Cause::generic, m_name, what);
  }
  [[noreturn]] void Damaged(const char* what) const {
    Fail(std::string("damaged library file (") + what + ")");
  }

  // The bytes [offset, offset + size), which must lie inside the file.
  std::vector<std::uint8_t> Range(std::uint64_t offset, std::uint64_t size, const char* what) const {
    // Comparing with the space left avoids offset + size, which could wrap. In a file of 100
    // bytes, offset 90 and size 20 fail because 20 exceeds 10. The check also comes before the
    // allocation, so a false size cannot ask for more memory than the file is long.
    if (offset > Size() || size > Size() - offset) Damaged(what);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    ReadAt(offset, bytes);
    return bytes;
  }

 protected:
  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
};

// Holds a view, not a copy, so the image must outlive the source.
class MemorySource final : public ElfSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> image) : ElfSource("ELF image"), m_image(image) {}
  std::uint64_t Size() const override { return m_image.size(); }
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    std::copy_n(m_image.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  }

 private:
  std::span<const std::uint8_t> m_image;
};

// Reads a library file piece by piece: a plug-in's file can be large, its note is small.
class FileSource final : public ElfSource {
 public:
  explicit FileSource(const std::string& path)
      : ElfSource(platform::os::ToNativePath(path)), m_fd(::open(Name().c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_fd < 0) throw FileException::FromErrno(errno, Name());
    struct stat info {};
    // Opening a directory for reading can succeed, so it is turned into an error here. The code is
    // saved before close, which may change errno, and the descriptor is closed by hand because a
    // throwing constructor runs no destructor.
    const int error = ::fstat(m_fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
      ::close(m_fd);
      throw FileException::FromErrno(error, Name());
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
  }
  ~FileSource() override { ::close(m_fd); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t Size() const override { return m_size; }
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop continues from where it stopped. Zero
    // means the file now ends before the size taken at opening, and without the throw the loop
    // would not end.
    while (done < out.size()) {
      const ssize_t got = ::pread(m_fd, out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw FileException::FromErrno(errno, Name());
      if (got == 0) Fail("file became shorter while it was read");
      done += static_cast<std::size_t>(got);
    }
  }

 private:
  int m_fd;
  std::uint64_t m_size = 0;
};

struct SectionHeaders {
  std::vector<std::uint8_t> table;
  std::size_t entrySize = 0;
  std::size_t count = 0;
  std::uint16_t namesIndex = 0;
};

struct Section {
  std::uint32_t name;
  std::uint32_t type;
  std::uint64_t offset;
  std::uint64_t size;
};

// The index must be below headers.count. Steps use the file's own entry size, which may be larger
// than the 64 bytes known here; the fields sit at fixed offsets from the start of an entry.
Section SectionAt(const SectionHeaders& headers, std::size_t index) {
  const std::uint8_t* entry = headers.table.data() + index * headers.entrySize;
  return {Le32(entry), Le32(entry + 4), Le64(entry + 24), Le64(entry + 32)};
}

// The section header table; none when the file has no sections (a stripped-down library).
std::optional<SectionHeaders> ReadSectionHeaders(const ElfSource& source) {
  std::array<std::uint8_t, kElfHeaderSize> header{};
  // A file shorter than the header is read as far as it goes, so that the error can be precise:
  // under 6 bytes it is not ELF, while 6 to 63 bytes with the right start are a damaged ELF file.
  const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), header.size()));
  source.ReadAt(0, std::span(header).first(have));
  if (have < 6 || std::memcmp(header.data(), "\x7f" "ELF", 4) != 0) source.Fail("not an ELF file");
  if (header[4] != 2 || header[5] != 1) source.Fail("not a 64-bit little-endian ELF file");
  if (have < kElfHeaderSize) source.Damaged("the file ends inside the ELF header");

  SectionHeaders headers;
  // Offsets 40, 58, 60 and 62 of a 64-bit ELF header hold the table's position, entry size, entry
  // count and the index of the name section.
  const std::uint64_t tableOffset = Le64(&header[40]);
  headers.entrySize = Le16(&header[58]);
  headers.count = Le16(&header[60]);
  headers.namesIndex = Le16(&header[62]);
  if (headers.count == 0) return std::nullopt;
  // SectionAt reads up to byte 40 of an entry, so smaller entries could take it past the end of
  // the table.
  if (headers.entrySize < kSectionHeaderSize) source.Damaged("section header entries too small");
  // Both factors are 16-bit: the product cannot overflow, and Range bounds it by the file.
  headers.table = source.Range(tableOffset, std::uint64_t{headers.count} * headers.entrySize,
                               "section header table outside the file");
  return headers;
}

// The NUL-terminated name at the offset of the section name table.
std::string_view NameAt(const ElfSource& source, const std::vector<std::uint8_t>& names,
                        std::uint32_t offset) {
  if (offset >= names.size()) source.Damaged("section name outside the name table");
  const auto begin = names.begin() + offset;
  const auto end = std::find(begin, names.end(), std::uint8_t{0});
  if (end == names.end()) source.Damaged("section name without its NUL");
  // The view points into names, which must outlive it.
  return {reinterpret_cast<const char*>(&*begin), static_cast<std::size_t>(end - begin)};
}

// sizeof counts the closing NUL, so the stored name must be exactly the four bytes of "OV1" and
// its NUL.
bool IsProjectOwner(std::span<const std::uint8_t> name) {
  return name.size() == sizeof kProjectNoteOwner &&
         std::memcmp(name.data(), kProjectNoteOwner, sizeof kProjectNoteOwner) == 0;
}

// The project note's descriptor among the notes of one section.
std::optional<std::vector<std::uint8_t>> FindNoteIn(const ElfSource& source,
                                                    std::span<const std::uint8_t> notes) {
  // Each turn strips one note from the front: 12 header bytes, the padded name, the padded
  // descriptor. With a 4-byte name and a 5-byte descriptor that is 12 + 4 + 8 = 24 bytes. The
  // header alone guarantees progress, even when both sizes are 0.
  while (!notes.empty()) {
    if (notes.size() < kNoteHeaderSize) source.Damaged("the note section ends inside a note header");
    const std::uint32_t nameSize = Le32(notes.data());
    const std::uint32_t descriptorSize = Le32(notes.data() + 4);
    const std::uint32_t type = Le32(notes.data() + 8);
    notes = notes.subspan(kNoteHeaderSize);

    if (PaddedToNote(nameSize) > notes.size()) source.Damaged("a note name runs past its section");
    const auto name = notes.first(nameSize);
    if (nameSize > 0 && name.back() != 0) source.Damaged("a note name without its NUL");
    notes = notes.subspan(static_cast<std::size_t>(PaddedToNote(nameSize)));

    // The padding has to lie inside the section too, even after the last note; otherwise the
    // subspan that skips it would run past the end.
    if (PaddedToNote(descriptorSize) > notes.size()) {
      source.Damaged("a note descriptor runs past its section");
    }
    const auto descriptor = notes.first(descriptorSize);
    if (type == kProjectNoteType && IsProjectOwner(name)) {
      return std::vector<std::uint8_t>(descriptor.begin(), descriptor.end());
    }
    notes = notes.subspan(static_cast<std::size_t>(PaddedToNote(descriptorSize)));
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FindNote(const ElfSource& source) {
  const std::optional<SectionHeaders> headers = ReadSectionHeaders(source);
  if (!headers || headers->namesIndex == 0) return std::nullopt;  // sections without names
  // Checked before SectionAt, which does no check of its own.
  if (headers->namesIndex >= kFirstReservedSectionIndex || headers->namesIndex >= headers->count) {
    source.Damaged("section name table index out of range");
  }
  const Section namesSection = SectionAt(*headers, headers->namesIndex);
  const std::vector<std::uint8_t> names =
      source.Range(namesSection.offset, namesSection.size, "section name table outside the file");

  for (std::size_t index = 0; index < headers->count; ++index) {
    const Section section = SectionAt(*headers, index);
    if (NameAt(source, names, section.name) != kProjectNoteSection) continue;
    if (section.type != kSectionTypeNote) source.Damaged("section .note.ov1 is not a note section");
    const std::vector<std::uint8_t> notes =
        source.Range(section.offset, section.size, "section .note.ov1 outside the file");
    // A matching section without the project note does not end the search; a later section of the
    // same name may hold it.
    if (auto descriptor = FindNoteIn(source, notes)) return descriptor;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FindProjectNote(std::span<const std::uint8_t> image) {
  // The result is a copy of the descriptor, so nothing refers to the temporary source once this
  // returns.
  return FindNote(MemorySource(image));
}

std::optional<std::vector<std::uint8_t>> ReadProjectNote(const std::string& libraryPath) {
  return FindNote(FileSource(libraryPath));
}

std::optional<std::vector<std::uint8_t>> ReadOwnProjectNote() {
  const std::string path = OwnLibraryPath();
  if (path.empty()) {
    throw FileException(FileException::Cause::fileNotFound, path, "the library's own file is unknown");
  }
  return ReadProjectNote(path);
}

std::vector<std::uint8_t> EncodeProjectNote(std::span<const std::uint8_t> descriptor) {
  // The margin keeps the padded size within 32 bits too: the largest size allowed, 0xFFFFFFFB,
  // pads to 0xFFFFFFFC.
  if (descriptor.size() > std::numeric_limits<std::uint32_t>::max() - kNoteAlignment) {
    throw std::length_error("project too large for a note");
  }
  std::vector<std::uint8_t> note;
  PutLe32(note, sizeof kProjectNoteOwner);
  PutLe32(note, static_cast<std::uint32_t>(descriptor.size()));
  PutLe32(note, kProjectNoteType);
  note.insert(note.end(), kProjectNoteOwner, kProjectNoteOwner + sizeof kProjectNoteOwner);
  note.insert(note.end(), descriptor.begin(), descriptor.end());
  // Padding the whole note also pads the descriptor, since the header and name before it take 16
  // bytes, a multiple of 4. A 5-byte descriptor makes 21 bytes, filled with zeros to 24.
  note.resize(static_cast<std::size_t>(PaddedToNote(note.size())), 0);
  return note;
}

std::string DataFilePath(std::string_view libraryPath) {
  const std::size_t separator = platform::os::LastSeparator(libraryPath);
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  const std::size_t dot = libraryPath.rfind('.');
  // A dot before the file name belongs to a folder: in "lib.d/Pad" the dot is at 3 and the name
  // starts at 6, so the result is "lib.d/Pad.dat".
  const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
  return std::string(libraryPath.substr(0, hasExtension ? dot : libraryPath.size())) + ".dat";
}

}  // namespace plugin
