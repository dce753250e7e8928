#pragma once
// The object archive: the class library's serialization format, little-endian.
//
// One class serves both directions, so that each serializable class has one Serialize:
//
//   void Module::Serialize(Archive& ar) {
//     ar.Field(m_index);        // int32_t: read when loading, written when storing
//     ar.Text(m_title);         // std::string in the archive's string form
//     std::uint32_t count = static_cast<std::uint32_t>(m_plugs.size());
//     ar.Count(count);          // list count
//     if (ar.IsLoading()) m_plugs.resize(count);
//     for (auto& plug : m_plugs) ar.Owned(plug);   // std::unique_ptr<Plug>
//     ar.Reference(m_peer);     // Plug*, not owned
//   }
//
// Objects. Every object reference is a 16-bit tag: 0 for null, 0xFFFF for a class not seen
// before (schema, name length and name follow, then the object's data), 0x8000 + index for a
// new object of a class seen before, any other index for an object read before; 0x7FFF is
// followed by a 32-bit tag of the same meaning whose bit 31 marks a class index. Classes and
// objects share one running index that starts at 1.
//
// Ownership of what a loading archive creates:
// - ReadOwned (and Owned) hands the object to the caller. A back-reference may name an object
//   that so far was only read through references; it then passes to the caller. An object that
//   already has an owner, or that is still being read, cannot be owned again (badIndex).
// - ReadReference (and Reference) does not own. A new object read that way stays with the
//   archive until an owned read takes it; the archive deletes whatever no one took when it is
//   destroyed. UnownedObjectCount tells a reader whether anything was left over.
// - When a read fails, the object whose Serialize threw is deleted on the way out (and with it
//   what it owns); objects held by the archive die with the archive. The archive refuses to read
//   further objects after such a failure.
// - An owner that deletes an object while the archive still reads calls ForgetObject first, so
//   that a later back-reference to it, or to any object it took as owner while it was read, is
//   an error instead of a dangling pointer.
//
// Loading checks every length and count against the bytes that remain, so hostile data raises
// ArchiveException (endOfFile) before anything large is allocated.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/archive/archive_exception.h"
#include "platform/archive/class_record.h"

namespace platform::archive {

static_assert(std::endian::native == std::endian::little, "scalars are copied as they are");

class Archive {
 public:
  // Objects read inside other objects' Serialize nest at most this deep, so that hostile data
  // cannot exhaust the stack (storing keeps to the same limit, so what it writes reads back).
  static constexpr int kMaxNesting = 1000;
  // The largest file a loading archive reads (the format's sizes are 32-bit).
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 31;

  // Loads from bytes that must outlive the archive.
  static Archive Loading(std::span<const std::uint8_t> bytes);
  // Loads from bytes that the archive keeps.
  static Archive Loading(std::vector<std::uint8_t>&& bytes);
  // Loads a file's contents; platform::os::FileException when it cannot be read.
  static Archive LoadingFile(std::string_view path);
  // Stores into a buffer of its own (TakeBytes).
  static Archive Storing();

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) = delete;
  ~Archive();

  bool IsLoading() const noexcept { return m_loading; }
  bool IsStoring() const noexcept { return !m_loading; }

  // ---- Both directions: loading reads into the argument, storing writes it.

  // A scalar of exactly its size: int8_t to uint64_t, float, double.
  template <class T>
  void Field(T& value) {
    if (m_loading) {
      value = Read<T>();
    } else {
      Write<T>(value);
    }
  }
  void Text(std::string& text);
  void Count(std::uint32_t& count);
  // `size` bytes; storing checks that the block has that size.
  void Block(std::vector<std::uint8_t>& bytes, std::size_t size);
  template <class T>
  void Owned(std::unique_ptr<T>& object) {
    if (m_loading) {
      object = ReadOwned<T>();
    } else {
      WriteObject(object.get());
    }
  }
  template <class T>
  void Reference(T*& object) {
    if (m_loading) {
      object = ReadReference<T>();
    } else {
      WriteObject(object);
    }
  }

  // ---- Loading (writeOnly error on a storing archive).

  template <class T>
  T Read() {
    static_assert(kIsScalar<T>, "Read takes sized scalars");
    T value;
    ReadBytes(&value, sizeof value);
    return value;
  }
  void ReadBytes(void* out, std::size_t size);
  // A string in any of its length forms; 16-bit strings come back as 8-bit text.
  std::string ReadText();
  // A list count: 16-bit, or 0xFFFF and 32-bit. Never more than the bytes that remain.
  std::uint32_t ReadCount();
  // An object reference whose object must be a T (or null); badClass otherwise.
  template <class T>
  std::unique_ptr<T> ReadOwned() {
    static_assert(std::is_base_of_v<CObject, T>);
    return std::unique_ptr<T>(dynamic_cast<T*>(ReadObject(&IsKind<T>, Claim::owner)));
  }
  // An owned object of any of the Kinds (or null); badClass, before the object is read, for one
  // of another class.
  template <class... Kinds>
  std::unique_ptr<CObject> ReadOwnedOfKinds() {
    return std::unique_ptr<CObject>(ReadObject(&IsAnyKind<Kinds...>, Claim::owner));
  }
  template <class T>
  T* ReadReference() {
    static_assert(std::is_base_of_v<CObject, T>);
    return dynamic_cast<T*>(ReadObject(&IsKind<T>, Claim::reference));
  }
  std::size_t Remaining() const;
  // endOfFile unless at least `size` bytes remain.
  void Require(std::size_t size) const;
  void ForgetObject(const CObject* object);
  std::size_t UnownedObjectCount() const;

  // ---- Storing (readOnly error on a loading archive).

  template <class T>
  void Write(T value) {
    static_assert(kIsScalar<T>, "Write takes sized scalars");
    WriteBytes(&value, sizeof value);
  }
  void WriteBytes(const void* data, std::size_t size);
  // Always the 8-bit form, with the shortest length prefix.
  void WriteText(std::string_view text);
  void WriteCount(std::uint32_t count);
  // Null, a back-reference to an object stored before, or the object with its class.
  void WriteObject(CObject* object);
  // The bytes written so far; the archive is empty afterwards.
  std::vector<std::uint8_t> TakeBytes();

 private:
  template <class T>
  static constexpr bool kIsScalar =
      std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 8;

  enum class Claim { owner, reference };
  using KindTest = bool (*)(const CObject&);

  template <class T>
  static bool IsKind(const CObject& object) {
    if constexpr (std::is_same_v<T, CObject>) {
      return true;
    } else {
      return dynamic_cast<const T*>(&object) != nullptr;
    }
  }

  template <class... Kinds>
  static bool IsAnyKind(const CObject& object) {
    return (IsKind<Kinds>(object) || ...);
  }

  // One slot of the running index while loading.
  struct Loaded {
    enum class Kind { none, classRecord, object, forgotten };
    Kind kind = Kind::none;
    const ClassRecord* record = nullptr;
    CObject* object = nullptr;
    std::unique_ptr<CObject> held;  // while the archive owns the object
    bool complete = false;          // its Serialize has returned
    std::vector<std::size_t> owned;  // slots it took as owner while it was read
  };

  explicit Archive(bool loading);
  void RequireLoading() const;
  void RequireStoring() const;
  std::uint32_t ReadTextLength(bool& wide);

  CObject* ReadObject(KindTest isKind, Claim claim);
  const ClassRecord& ReadNewClass();
  const ClassRecord& ClassAt(std::uint32_t index) const;
  CObject* ReadNewObject(const ClassRecord& record, KindTest isKind, Claim claim);
  CObject* ObjectAt(std::uint32_t index, KindTest isKind, Claim claim);
  std::size_t AddLoaded(Loaded entry);
  // Records that the object being read, if any, owns the slot.
  void ClaimForReader(std::size_t index);
  void WriteClass(const ClassRecord& record);
  void WriteIndex(std::uint32_t index, bool isClass);
  std::uint32_t NextStoreIndex();

  bool m_loading;
  int m_depth = 0;

  // Loading
  std::vector<std::uint8_t> m_ownedBytes;
  const std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_position = 0;
  std::vector<Loaded> m_loaded;  // by index; slot 0 stands for null
  std::vector<std::size_t> m_reading;  // slots whose Serialize runs, innermost last
  bool m_failed = false;

  // Storing
  std::vector<std::uint8_t> m_stored;
  std::unordered_map<const void*, std::uint32_t> m_storedIndex;  // objects and records
  std::uint32_t m_nextStoreIndex = 1;
};

}  // namespace platform::archive
