/*
 * Writes archives field by field, as input to read and as the bytes that storing should give. The
 * order of the calls is the format: a node's value, name and child count come first, then its
 * children, then its peer, and each new class or object takes the next index, starting from 1.
 * SmallFixtures pairs the short archives with a function that reads them to the end.
 */
#include "platform/archive/archive_fixtures.h"

namespace archive_test {
namespace {

// A TestNode's fields up to its child count.
Bytes& NodeStart(Bytes& bytes, std::int32_t value, std::string_view name, std::uint16_t children) {
  return bytes.I32(value).ShortText(name).U16(children);
}

void ReadObject(Archive& ar) { ar.ReadOwned<CObject>(); }

}  // namespace

Bytes GraphFixture() {
  Bytes bytes;
  bytes.NewClass(1, "TestNode");             // class 1
  NodeStart(bytes, 1, "root", 3);            // root 2
  bytes.ClassTag(1);                         //   A 3
  NodeStart(bytes, 2, "A", 0);
  bytes.ClassTag(1);                         //     A's peer: C 4, read through a reference
  NodeStart(bytes, 4, "C", 0).ObjectTag(0);  //       C's peer: null
  bytes.ClassTag(1);                         //   B 5
  NodeStart(bytes, 3, "B", 0).ObjectTag(4);  //     B's peer: C
  bytes.ObjectTag(4);                        //   C, now owned by root
  bytes.ObjectTag(4);                        // root's peer: C
  return bytes;
}

Bytes BigTagFixture() {
  Bytes bytes;
  bytes.NewClass(1, "TestNode");
  NodeStart(bytes, 1, "root", kBigTagChildren);
  for (int i = 0; i < 0x7FFD; ++i) {
    bytes.ClassTag(1);
    NodeStart(bytes, i, "", 0).ObjectTag(0);
  }
  bytes.NewClass(1, "TestLeaf").F64(0.5).U8(1).U32(2).U8(0xAA).U8(0xBB);  // class 0x8000, object 0x8001
  // The small tags cannot carry these indexes: ObjectTag(0x8001) would write the same two bytes as
  // ClassTag(1).
  bytes.BigClassTag(0x8000).F64(-2.0).U8(0).U32(0);                       // object 0x8002
  bytes.BigObjectTag(0x8001);
  return bytes;
}

Bytes ChainFixture(int depth) {
  Bytes bytes;
  bytes.NewClass(1, "TestNode");
  NodeStart(bytes, 0, "", depth > 1 ? 1 : 0);
  for (int level = 1; level < depth; ++level) {
    bytes.ClassTag(1);
    NodeStart(bytes, level, "", level + 1 < depth ? 1 : 0);
  }
  // A peer follows the node's children, so the null peers all come after the innermost node. Depth
  // 3 gives child counts 1, 1, 0 and then three null tags. Depth must be at least 1, since the
  // first node is written regardless.
  for (int level = 0; level < depth; ++level) bytes.ObjectTag(0);
  return bytes;
}

std::string TextOfLength(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

Bytes TextFixture(std::size_t length) {
  Bytes bytes;
  // One byte holds lengths up to 254 because 255 marks a longer form; two bytes stop at 0xFFFD
  // because 0xFFFE and 0xFFFF are marks as well.
  if (length < 255) {
    bytes.U8(static_cast<std::uint8_t>(length));
  } else if (length < 0xFFFE) {
    bytes.U8(0xFF).U16(static_cast<std::uint16_t>(length));
  } else {
    bytes.U8(0xFF).U16(0xFFFF).U32(static_cast<std::uint32_t>(length));
  }
  return bytes.Chars(TextOfLength(length));
}

std::vector<Fixture> SmallFixtures() {
  std::vector<Fixture> fixtures;
  fixtures.push_back({"graph", GraphFixture(), ReadObject});
  fixtures.push_back({"chain", ChainFixture(20), ReadObject});
  Bytes leaf;
  leaf.NewClass(1, "TestLeaf").F64(1.5).U8(7).U32(3).Chars("xyz");
  fixtures.push_back({"leaf", leaf, ReadObject});
  Bytes container;
  container.NewClass(3, "CContainer").I32(9);
  fixtures.push_back({"container", container, ReadObject});
  // 254 is the last length that fits in one byte and 255 the first that needs two more.
  for (const std::size_t length : {0u, 254u, 255u, 300u}) {
    fixtures.push_back({"text " + std::to_string(length), TextFixture(length), [](Archive& ar) { ar.ReadText(); }});
  }
  Bytes wide;
  wide.U8(0xFF).U16(0xFFFE).U8(3).U16('a').U16(0xE9).U16(0x20AC);
  fixtures.push_back({"wide text", wide, [](Archive& ar) { ar.ReadText(); }});
  Bytes count;
  count.U16(0xFFFF).U32(3).Chars("abc");
  fixtures.push_back({"long count", count, [](Archive& ar) {
                        std::vector<std::uint8_t> items;
                        ar.Block(items, ar.ReadCount());
                      }});
  return fixtures;
}

}  // namespace archive_test
