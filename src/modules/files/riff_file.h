// Walks a RIFF file (SoundFont banks, WAV files) once and hands each wanted chunk to the caller.
// The reader knows no file type: the caller registers one record per chunk it wants.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/data_file.h"

// One wanted chunk: found inside the list (or, at the top, the RIFF form) whose type is the
// parent id. Every destination may be null.
struct riff_match {
  riff_match(std::string_view name, const char (&parent)[5], const char (&chunk)[5], std::vector<std::uint8_t>* data,
             std::uint32_t* count, std::uint32_t element_size, std::uint64_t* offset);

  std::string_view name;  // for identification only
  std::uint32_t parent_id;
  std::uint32_t chunk_id;
  std::vector<std::uint8_t>* data;  // receives the chunk's bytes
  std::uint32_t* count;             // receives the bytes read / element size
  std::uint32_t element_size;       // non-zero wherever a count is wanted
  std::uint64_t* offset;            // receives the position of the chunk's first data byte
};

class CRiffFile {
 public:
  // 0 with the RIFF form type, or 1 (form type 0) when the file does not start with a RIFF
  // chunk at its position. The file stays the caller's and must outlive the walk.
  std::uint8_t Open(DataFile& file, std::uint32_t& form_type);
  void AddMatch(const riff_match& match);
  // Fills the destinations of every registered chunk the file holds; returns 0.
  std::uint8_t ReadChunks();

 private:
  // A chunk being walked: its data runs from start to end; the next chunk starts after the pad
  // byte of an odd size.
  struct Chunk {
    std::uint32_t id = 0;
    std::uint32_t type = 0;  // form or list type
    bool is_list = false;    // "RIFF" or "LIST" with room for its type
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t next = 0;
  };
  static constexpr int kStackLevels = 30;

  bool Descend(const Chunk& parent, Chunk& chunk);
  void Ascend(const Chunk& chunk);
  const riff_match* FindMatch(std::uint32_t parent_type, std::uint32_t chunk_id) const;
  void Deliver(const riff_match& match, const Chunk& chunk);

  DataFile* file_ = nullptr;
  std::uint64_t origin_ = 0;  // what offsets are counted from
  std::vector<riff_match> matches_;
  int depth_ = 0;
  std::array<Chunk, kStackLevels> stack_{};
};
