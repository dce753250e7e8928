// Object references of the archive: tags, class records, the running index and ownership.

#include <algorithm>

#include "platform/archive/archive.h"

namespace platform::archive {
namespace {

using Cause = ArchiveException::Cause;

constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;  // a 32-bit tag follows
constexpr std::uint32_t kBigClassTag = 0x80000000;
// The running index stops short of the range the big tags can express.
constexpr std::uint32_t kMaxIndex = 0x3FFFFFFE;
// Longer stored class names are refused, as the class library does.
constexpr std::size_t kMaxClassNameLength = 63;

// Counts one level of object nesting for as long as it lives.
class Nesting {
 public:
  // A throw here leaves the depth unchanged, as it must: no destructor runs for an object whose
  // constructor threw.
  explicit Nesting(int& depth) : m_depth(depth) {
    if (m_depth >= Archive::kMaxNesting) throw ArchiveException(Cause::generic, "objects nested too deeply");
    ++m_depth;
  }
  ~Nesting() { --m_depth; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  int& m_depth;
};

}  // namespace

// ---- Loading

CObject* Archive::ReadObject(KindTest isKind, Claim claim) {
  RequireLoading();
  if (m_failed) throw ArchiveException(Cause::generic, "an earlier object failed to read");

  const std::uint16_t tag = Read<std::uint16_t>();
  // The class takes its index before the object does: the first object read has its class at 1 and
  // itself at 2. WriteObject numbers them in the same order.
  if (tag == kNewClassTag) return ReadNewObject(ReadNewClass(), isKind, claim);

  std::uint32_t index = 0;
  bool isClass = false;
  if (tag == kBigObjectTag) {
    const std::uint32_t bigTag = Read<std::uint32_t>();
    // The big tag 0x80009C40 names the class at index 40000.
    isClass = (bigTag & kBigClassTag) != 0;
    index = bigTag & ~kBigClassTag;
  } else {
    isClass = (tag & kClassTag) != 0;
    index = tag & ~kClassTag;
  }
  if (isClass) return ReadNewObject(ClassAt(index), isKind, claim);
  return ObjectAt(index, isKind, claim);
}

const ClassRecord& Archive::ReadNewClass() {
  const auto schema = Read<std::uint16_t>();
  const auto length = Read<std::uint16_t>();
  if (length > kMaxClassNameLength) throw ArchiveException(Cause::badClass, "class name too long");
  Require(length);
  const std::string_view name(reinterpret_cast<const char*>(m_data + m_position), length);
  m_position += length;

  const ClassRecord* record = ClassRecord::Find(name);
  if (record == nullptr) throw ArchiveException(Cause::badClass, "unknown class " + std::string(name));
  if (!record->AcceptsSchema(schema)) {
    throw ArchiveException(Cause::badSchema, record->Name() + " stored with schema " + std::to_string(schema));
  }
  Loaded entry;
  entry.kind = Loaded::Kind::classRecord;
  entry.record = record;
  AddLoaded(std::move(entry));
  return *record;
}

const ClassRecord& Archive::ClassAt(std::uint32_t index) const {
  if (index >= m_loaded.size() || m_loaded[index].kind != Loaded::Kind::classRecord) {
    throw ArchiveException(Cause::badIndex, "no class at index " + std::to_string(index));
  }
  return *m_loaded[index].record;
}

CObject* Archive::ReadNewObject(const ClassRecord& record, KindTest isKind, Claim claim) {
  std::unique_ptr<CObject> object = record.Create();
  // The kind is tested before Serialize runs, so an object of the wrong class reads no data.
  if (!isKind(*object)) throw ArchiveException(Cause::badClass, record.Name() + " where another class belongs");
  const Nesting nesting(m_depth);

  CObject* const raw = object.get();
  Loaded entry;
  entry.kind = Loaded::Kind::object;
  entry.object = raw;
  // A referenced object moves into its slot; an owned one stays in the local pointer, which
  // deletes it if Serialize throws.
  if (claim == Claim::reference) entry.held = std::move(object);
  // The slot exists before Serialize runs, so that parts of the object can refer back to it and
  // get higher indexes.
  const std::size_t index = AddLoaded(std::move(entry));
  // This comes before the push below, while the innermost reader is still the parent; afterwards
  // the object would be noted as owning itself.
  if (claim == Claim::owner) ClaimForReader(index);

  m_reading.push_back(index);
  try {
    raw->Serialize(*this);
  } catch (...) {
    // The index may now name objects that are gone; nothing more is read from this archive.
    m_failed = true;
    throw;
  }
  m_reading.pop_back();
  // Looked up anew, because nested reads may have grown m_loaded and moved its entries.
  m_loaded[index].complete = true;
  return claim == Claim::owner ? object.release() : raw;
}

CObject* Archive::ObjectAt(std::uint32_t index, KindTest isKind, Claim claim) {
  // A big tag of 0 ends here as well and gives null.
  if (index == kNullTag) return nullptr;
  if (index >= m_loaded.size() || m_loaded[index].kind != Loaded::Kind::object) {
    throw ArchiveException(Cause::badIndex, "no object at index " + std::to_string(index));
  }
  Loaded& entry = m_loaded[index];
  if (!isKind(*entry.object)) {
    throw ArchiveException(Cause::badClass, entry.object->GetRuntimeClass().Name() + " where another class belongs");
  }
  // A reference may name an object still being read, such as the parent of the one that asks.
  if (claim == Claim::reference) return entry.object;
  if (!entry.held) throw ArchiveException(Cause::badIndex, "object " + std::to_string(index) + " owned twice");
  // An object that could be owned by its own parts would form a ring that nothing outside owns.
  if (!entry.complete) throw ArchiveException(Cause::badIndex, "object " + std::to_string(index) + " owned while it is read");
  ClaimForReader(index);
  // The slot keeps the address in its object field after the release, so later references still
  // find the object.
  return m_loaded[index].held.release();
}

std::size_t Archive::AddLoaded(Loaded entry) {
  if (m_loaded.size() >= kMaxIndex) throw ArchiveException(Cause::badIndex, "too many objects");
  m_loaded.push_back(std::move(entry));
  return m_loaded.size() - 1;
}

void Archive::ClaimForReader(std::size_t index) {
  // Outside a Serialize there is no reading object, and no slot records the owner.
  if (!m_reading.empty()) m_loaded[m_reading.back()].owned.push_back(index);
}

void Archive::ForgetObject(const CObject* object) {
  RequireLoading();
  // The newest slot is tried first, so an address used again finds the later object. With five
  // slots and a match at 3, the distance to rend is 4, and less 1 gives slot 3.
  const auto found = std::find_if(m_loaded.rbegin(), m_loaded.rend(),
                                  [object](const Loaded& entry) { return entry.object == object; });
  if (found == m_loaded.rend()) return;
  // What it owns dies with it.
  std::vector<std::size_t> dying{static_cast<std::size_t>(std::distance(found, m_loaded.rend()) - 1)};
  while (!dying.empty()) {
    Loaded& entry = m_loaded[dying.back()];
    dying.pop_back();
    if (entry.kind == Loaded::Kind::forgotten) continue;
    entry.kind = Loaded::Kind::forgotten;
    entry.object = nullptr;
    dying.insert(dying.end(), entry.owned.begin(), entry.owned.end());
    entry.owned.clear();
  }
}

std::size_t Archive::UnownedObjectCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_loaded.begin(), m_loaded.end(), [](const Loaded& entry) { return entry.held != nullptr; }));
}

// ---- Storing

void Archive::WriteObject(CObject* object) {
  RequireStoring();
  if (object == nullptr) {
    Write<std::uint16_t>(kNullTag);
    return;
  }
  // Objects are known by address, so they must stay alive and in place until storing ends; a new
  // object at a freed address would be written as the old one.
  if (const auto found = m_storedIndex.find(object); found != m_storedIndex.end()) {
    WriteIndex(found->second, false);
    return;
  }
  const ClassRecord& record = object->GetRuntimeClass();
  if (!record.Describes(*object)) {
    throw ArchiveException(Cause::badClass, std::string(typeid(*object).name()) + " stores itself as " + record.Name());
  }
  const Nesting nesting(m_depth);
  WriteClass(record);
  // Numbered before Serialize, so that a cycle back to this object becomes an index instead of
  // storing it again.
  m_storedIndex.emplace(object, NextStoreIndex());
  object->Serialize(*this);
}

void Archive::WriteClass(const ClassRecord& record) {
  if (const auto found = m_storedIndex.find(&record); found != m_storedIndex.end()) {
    WriteIndex(found->second, true);
    return;
  }
  const std::string& name = record.Name();
  if (name.size() > kMaxClassNameLength) throw ArchiveException(Cause::badClass, "class name too long: " + name);
  Write<std::uint16_t>(kNewClassTag);
  Write<std::uint16_t>(record.Schema());
  Write<std::uint16_t>(static_cast<std::uint16_t>(name.size()));
  WriteBytes(name.data(), name.size());
  m_storedIndex.emplace(&record, NextStoreIndex());
}

void Archive::WriteIndex(std::uint32_t index, bool isClass) {
  // 0x7FFE is the last index that fits 16 bits: 0x7FFF is the marker, and as a class it would
  // become 0xFFFF, the new-class tag.
  if (index < kBigObjectTag) {
    Write<std::uint16_t>(static_cast<std::uint16_t>(isClass ? kClassTag | index : index));
  } else {
    Write<std::uint16_t>(kBigObjectTag);
    Write<std::uint32_t>(isClass ? kBigClassTag | index : index);
  }
}

std::uint32_t Archive::NextStoreIndex() {
  // The last index given out is kMaxIndex - 1, the same as AddLoaded allows when reading.
  if (m_nextStoreIndex >= kMaxIndex) throw ArchiveException(Cause::badIndex, "too many objects");
  return m_nextStoreIndex++;
}

}  // namespace platform::archive
