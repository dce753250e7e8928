#pragma once
// Serializable objects and their class records. Each serializable class has one record: the
// name stored in archives, the schema, whether other stored schemas are accepted (versionable),
// and a factory. The record is a static object of the class, so it registers itself while the
// library loads, and the loading archive finds it by name:
//
//   // module.h
//   class Module : public CObject {
//    public:
//     static const ClassRecord kClassRecord;
//     const ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
//     void Serialize(Archive& ar) override;
//   };
//   // module.cpp
//   const ClassRecord Module::kClassRecord = ClassRecord::For<Module>("Module", 1);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace platform::archive {

class Archive;
class ClassRecord;

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const ClassRecord& GetRuntimeClass() const = 0;
  // Reads the object's fields from a loading archive or writes them to a storing one.
  virtual void Serialize(Archive& ar) = 0;
};

class ClassRecord {
 public:
  using Factory = std::unique_ptr<CObject> (*)();

  // The record of T, made with T's default constructor. Define it as a static object, which
  // registers it until the library unloads.
  template <class T>
  static ClassRecord For(std::string_view name, std::uint16_t schema, bool versionable = false) {
    return ClassRecord(name, schema, versionable, &Make<T>, typeid(T));
  }

  ClassRecord(const ClassRecord&) = delete;
  ClassRecord& operator=(const ClassRecord&) = delete;
  ~ClassRecord();

  const std::string& Name() const noexcept { return m_name; }
  std::uint16_t Schema() const noexcept { return m_schema; }
  bool IsVersionable() const noexcept { return m_versionable; }

  // A versionable record accepts any stored schema, any other only its own.
  bool AcceptsSchema(std::uint16_t stored) const noexcept { return m_versionable || stored == m_schema; }
  std::unique_ptr<CObject> Create() const { return m_factory(); }
  // Whether the object is of exactly this record's class.
  bool Describes(const CObject& object) const { return typeid(object) == m_type; }

  // The first record registered under the name (compared byte for byte), or null.
  static const ClassRecord* Find(std::string_view name);
  // Every registered record, in registration order.
  static std::vector<const ClassRecord*> Registered();

 private:
  ClassRecord(std::string_view name, std::uint16_t schema, bool versionable, Factory factory,
              const std::type_info& type);

  template <class T>
  static std::unique_ptr<CObject> Make() {
    return std::make_unique<T>();
  }

  std::string m_name;
  std::uint16_t m_schema;
  bool m_versionable;
  Factory m_factory;
  const std::type_info& m_type;
};

}  // namespace platform::archive
