#pragma once
// Hand-written archives and how to read each of them whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/archive/fixture_bytes.h"
#include "platform/archive/test_classes.h"

namespace archive_test {

struct Fixture {
  std::string name;
  Bytes bytes;
  std::function<void(Archive&)> read;  // reads all of it, checking nothing
};

// TestNode "root" (index 2) owns A (3), B (5) and, through a back-reference, C (4), which A
// brought in as its peer; B's and root's peers are C too: one object referenced four times.
Bytes GraphFixture();

// A TestNode root owning 0x7FFD TestNodes (indexes 3 to 0x7FFF), then a TestLeaf whose new
// class takes index 0x8000 and whose object 0x8001, then a TestLeaf of that class through the
// big class tag (object 0x8002); root's peer is object 0x8001 through the big object tag.
Bytes BigTagFixture();
inline constexpr int kBigTagChildren = 0x7FFD + 2;

// TestNodes nested `depth` deep, each owning the next.
Bytes ChainFixture(int depth);

// A string of `length` characters 'a', 'b', ... in the 8-bit form with the shortest prefix.
Bytes TextFixture(std::size_t length);
std::string TextOfLength(std::size_t length);

// Every fixture small enough to be truncated at every byte.
std::vector<Fixture> SmallFixtures();

using Cause = ArchiveException::Cause;

inline Archive Load(const Bytes& bytes) { return Archive::Loading(bytes.Data()); }

// The cause of the archive error that body raises; a test failure when it raises none.
template <class Body>
Cause CauseOf(Body body) {
  try {
    body();
  } catch (const ArchiveException& error) {
    return error.GetCause();
  }
  ADD_FAILURE() << "no archive error";
  return Cause::generic;
}

}  // namespace archive_test
