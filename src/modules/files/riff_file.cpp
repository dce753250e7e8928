#include "modules/files/riff_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "modules/files/little_endian.h"

namespace {

constexpr std::uint32_t kRiff = FourCharCode("RIFF");
constexpr std::uint32_t kList = FourCharCode("LIST");

}  // namespace

riff_match::riff_match(std::string_view name, const char (&parent)[5], const char (&chunk)[5],
                       std::vector<std::uint8_t>* data, std::uint32_t* count, std::uint32_t element_size,
                       std::uint64_t* offset)
    : name(name), parent_id(FourCharCode(parent)), chunk_id(FourCharCode(chunk)), data(data), count(count),
      element_size(element_size), offset(offset) {}

std::uint8_t CRiffFile::Open(DataFile& file, std::uint32_t& form_type) {
  form_type = 0;
  file_ = &file;
  // A view counts from where the caller put it; a disk file from its own start.
  origin_ = file.IsMemoryView() ? file.GetPosition() : 0;
  depth_ = 0;
  Chunk whole;
  whole.end = file.GetLength();
  Chunk riff;
  if (!Descend(whole, riff) || riff.id != kRiff || !riff.is_list) {
    file_ = nullptr;
    return 1;
  }
  stack_[0] = riff;
  form_type = riff.type;
  return 0;
}

void CRiffFile::AddMatch(const riff_match& match) { matches_.push_back(match); }

std::uint8_t CRiffFile::ReadChunks() {
  if (file_ == nullptr) return 0;
  // Every step either leaves a level or moves past a header, so the walk ends.
  for (;;) {
    Chunk chunk;
    if (!Descend(stack_[depth_], chunk)) {
      if (depth_ == 0) break;
      Ascend(stack_[depth_]);
      --depth_;
      continue;
    }
    if (chunk.id == kList && chunk.is_list) {
      if (depth_ + 1 < kStackLevels) {
        stack_[++depth_] = chunk;
        continue;
      }
      // Deeper than the stack: the list is passed over with everything in it.
    } else if (const riff_match* match = FindMatch(stack_[depth_].type, chunk.id)) {
      Deliver(*match, chunk);
    }
    Ascend(chunk);
  }
  file_ = nullptr;
  return 0;
}

bool CRiffFile::Descend(const Chunk& parent, Chunk& chunk) {
  const std::uint64_t position = file_->GetPosition();
  if (position > parent.end || parent.end - position < 8) return false;
  std::uint8_t header[8];
  if (file_->Read(header, sizeof header) != sizeof header) return false;
  chunk.id = ReadLittleU32(header);
  // Held to what remains of the parent, which is itself held to the file.
  const std::uint64_t size = std::min<std::uint64_t>(ReadLittleU32(header + 4), parent.end - position - 8);
  chunk.start = position + 8;
  chunk.end = chunk.start + size;
  chunk.next = chunk.end + (size & 1);
  chunk.is_list = false;
  chunk.type = 0;
  if ((chunk.id == kRiff || chunk.id == kList) && size >= 4) {
    std::uint8_t type[4];
    if (file_->Read(type, sizeof type) != sizeof type) return false;
    chunk.type = ReadLittleU32(type);
    chunk.start += 4;
    chunk.is_list = true;
  }
  return true;
}

void CRiffFile::Ascend(const Chunk& chunk) { file_->Seek(chunk.next); }

const riff_match* CRiffFile::FindMatch(std::uint32_t parent_type, std::uint32_t chunk_id) const {
  const auto found = std::find_if(matches_.rbegin(), matches_.rend(), [&](const riff_match& match) {
    return match.parent_id == parent_type && match.chunk_id == chunk_id;
  });
  return found == matches_.rend() ? nullptr : &*found;
}

void CRiffFile::Deliver(const riff_match& match, const Chunk& chunk) {
  std::uint64_t bytes = chunk.end - chunk.start;
  if (match.offset != nullptr) *match.offset = chunk.start - origin_;
  if (match.data != nullptr) {
    // A chunk met again replaces (and frees) the copy of the first.
    std::vector<std::uint8_t> copy(bytes);
    bytes = file_->Read(copy.data(), copy.size());
    copy.resize(bytes);
    *match.data = std::move(copy);
  }
  if (match.count != nullptr) {
    const std::uint64_t count = match.element_size == 0 ? 0 : bytes / match.element_size;
    *match.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
  }
}
