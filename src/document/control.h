#pragma once
// The base of every control module (sliders, list, text and button entries, patch parameters,
// sequencers): a module whose value is a parameter. It keeps one value per program (integers,
// texts or doubles by data type), shows the value as text, passes changes to its engine object
// (ug_control) and every voice clone, and adopts the name, range, file extension and value of
// the plug it is first connected to.
//
// A control whose module has no plug "Ignore Program Change", or has it on, keeps one value
// for every program in effect: all operations without an explicit program use program 0.
//
// The store of each data type, once made, is kPatchCount long whatever an archive stored;
// indexes from archives, chunks and hosts are checked against it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "document/cug.h"
#include "document/generic_parameter.h"
#include "document/per_program_values.h"
#include "document/program_values.h"
#include "engine/value_stamp.h"

class CControl : public CUG, public generic_parameter, public PerProgramValues {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CControl", schema 1
  static constexpr int kPatchCount = kProgramValueCount;

  // Data types of the value (the plug data types that controls use).
  static constexpr int kInteger = PT_ENUM;
  static constexpr int kText = PT_TEXT;
  static constexpr int kDouble = PT_DOUBLE;
  static constexpr int kFloat = PT_FLOAT;  // kept in the doubles: SetDatatype(kDouble) first

  // The data type starts as kDouble without storage: control types call SetDatatype. Always the
  // pseudo-parameter "Hint".
  explicit CControl(Module_Info* type = nullptr);
  ~CControl() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The CUG fields; above version 18 the parameter id (above 83), a count and the values by data
  // type; the panel rectangle; from version 61 the hint.
  void Serialize(platform::archive::Archive& ar) override;

  // ---- Document object and module
  // A document that stored one value gives it to every program.
  void OnLoaded() override;
  std::string GetName() const override { return CUG::GetName(); }
  // Then code 14 to the parent container and UpdateDisplay.
  void SetName(const std::string& name) override;
  // Then the reload notice (2) to the engine object and each voice clone.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  void OnPlugValueChanged(CPlug2* plug) override;
  // The first line from one of this module's plugs: the module adopts the other end.
  void OnLineAdded(CLine2* line) override;
  // Only an output (or parameter) left without lines may go.
  void OnLineRemoved(CPlug2* plug) override;
  // Refreshes the display when the control keeps per-program values, with what the engine
  // control took stored first.
  void OnProgramChange(int program) override;
  // The live program chosen again (by the host): newer than the patch's own changes before the
  // choice.
  void ChooseLiveProgramAgain();
  // Each value the engine control took becomes the value of the program it belongs to (the one
  // the engine control held when it took it), without a notice back to the engine.
  void Refresh() override;
  int GetEngineProgram(int program) const override { return ResolveEngineProgram(program); }
  std::uint64_t GetLiveProgramStamp() const override { return m_liveProgramStamp.load(std::memory_order_seq_cst); }
  // Any thread: the stamp of the program's value (-1: the engine's live program).
  std::uint64_t GetValueStamp(int program) const override;
  AtomicStampedValue* GetHostValueCell() const override { return m_hostValue; }
  // Window thread, before an engine is built: the host's cached value of this control, to which
  // the engine control publishes what it plays.
  void SetHostValueCell(AtomicStampedValue* cell) { m_hostValue = cell; }

  // ---- The control's own operations
  virtual void RefreshEditors() {}
  // toEngine: code 31 (extra 0) and SendValueToEngine; otherwise code 31 (extra 1) only.
  virtual void OnValueChanged(bool toEngine);
  // program -1: the live one. An equal value changes nothing; a program other than the live one
  // is stored (document modified) without reaching the engine.
  virtual void SetPatchIntValue(int program, int value);
  // A program outside the stores, or a negative current program of the parent, changes nothing.
  void SetPatchValueText(int program, const std::string& text) override;
  // Newer than a host value or engine take on its way to the program, which then loses, even
  // where the text equals what the program stores; the host reads it.
  void RestorePatchValueText(int program, const std::string& text) override;
  // program -1: the live one. Outside the stores: 0.
  virtual double GetPatchFloatValue(int program) const;
  // "%d", the text, or the value as FloatValueText shows it; "UnSupported Datatype" for other
  // data types. Outside the stores: program 0.
  std::string GetPatchValueText(int program) const override;
  // The value rounded to a float and shown with 3 (below 1), 2 (below 100) or 1 decimals.
  static std::string FloatValueText(double value);
  // Numbers with every digit they need to read back exactly; otherwise GetPatchValueText.
  std::string GetPatchStoredText(int program) const override;
  // The range of the plug it drives (four numbers, as CPlug2::GetRange); nothing here.
  virtual void ApplyPlugRange(const std::array<double, 4>&) {}
  virtual void SetFileExtension(const std::string&) {}
  virtual void UpdateDisplay();
  // The value notice (1) to the engine object and each voice clone, when it is a ug_control.
  virtual void SendValueToEngine();

  // Stores the data type and makes the store it needs (zeroed; texts empty).
  void SetDatatype(int dataType);
  int GetPatchIntValue(int program) const;
  void SetPatchFloatValue(int program, double value);
  // ---- The engine's reads (audio thread): atomic loads only, no lock, no allocation beyond
  // out's room. program -1 is the live program as the window thread last published it; a
  // program outside the stores reads program 0.
  std::int32_t LoadPatchIntValue(int program) const;
  double LoadPatchFloatValue(int program) const;
  void CopyPatchText(int program, std::string& out) const;
  // Window thread: texts replaced while an engine may still read them (tests).
  std::size_t GetRetiredTextCount() const { return m_textValues.RetiredCount(); }
  // Window thread: the length of the longest text.
  std::size_t GetLongestPatchText() const;
  // Converts and stores, telling nobody. Outside the stores: nothing for numbers,
  // std::invalid_argument for texts.
  void StorePatchValueText(int program, const std::string& text);
  void SetAllPatchesValueText(const std::string& text);
  // The source program's value into programs first to last (last bounded to the stores); when
  // the live program is among them, OnValueChanged(true).
  void CopyPatchToRange(int source, int first, int last);
  // PerProgramValues: the live program's value to first..last.
  void CopyPatchToRange(int first, int last) override;
  void SetHint(const std::string& hint);
  // Code 14 to the parent container, then UpdateDisplay.
  void OnAppearanceChanged();
  // "Appearance" as a decimal number; 0 without that plug.
  int GetAppearance() const;

  // 1 without a plug "Ignore Program Change" or with it on; otherwise kPatchCount.
  int GetPatchCount() const;
  // The parent's current program when the control keeps per-program values, else 0.
  int GetCurrentPatch() const;
  bool WasSingleValueLoaded() const { return m_singleValueLoaded; }

  // ---- generic_parameter
  // The number in "MIDI Controller ID" ("MIDI NRPN"); -1 without that plug. Setting writes the
  // plug and tells code 32 (33).
  int GetMidiController() const override;
  int GetMidiNrpn() const override;
  void SetMidiController(int controller) override;
  void SetMidiNrpn(int nrpn) override;
  bool IsPerProgram() const override { return GetPatchCount() > 1; }
  bool IsNameEditable() const override { return true; }
  bool IsValueEditable() const override { return true; }
  std::string GetValueText() const override { return GetPatchValueText(-1); }
  void SetValueText(const std::string& text) override { SetPatchValueText(-1, text); }
  int GetDataType() const override { return m_dataType; }
  std::string GetEnumList() const override { return {}; }
  std::string GetFileExtension() const override { return {}; }
  std::string GetUnitsLabel() const override { return {}; }
  bool IsFileName() const override { return false; }
  std::string GetHint() const override { return m_hint; }
  int GetId() const override { return m_parameterId; }
  // The newer of the live program's value and the program change that made it live.
  std::uint64_t GetChangeStamp() const override;
  void SetValueNormalisedStamped(float normalised, std::uint64_t stamp) override;
  bool PatchPlaysAnotherProgram() const override;
  bool TellsProgramBeforeEngine() const override;

 protected:
  void SetParameterId(int id) { m_parameterId = id; }
  // The plug at the other end of a line that the control adopts (the first line of one of its
  // plugs that is not MIDI, to a plug of a real module); null for any other line.
  CPlug2* AdoptedPlug(const CLine2& line) const;

 private:
  // -1 becomes the live program; -1 again when the parent's current program is negative.
  int ResolveProgram(int program) const;
  // The engine's program for -1.
  int ResolveEngineProgram(int program) const;
  // Stores what the engine control took (see Refresh); false without one.
  bool StoreEngineTakes();
  // The live program, for the engine's reads of -1: set before every notice that makes the
  // engine read it.
  void PublishLiveProgram();
  // The container's stamp of the choice that made its program current, else now.
  std::uint64_t ProgramChoiceStamp() const;
  // The block count of the engine that may read the texts; null without one.
  const std::atomic<std::uint64_t>* EngineBlockCount() const;
  void StoreText(int program, const std::string& text);
  static bool InStores(int program) { return program >= 0 && program < kPatchCount; }
  void ReadValues(platform::archive::Archive& ar);
  void WriteValues(platform::archive::Archive& ar);
  // The plug's number, or -1 without that plug.
  int NumberInPlug(const char* plugName) const;
  void WriteNumberToPlug(const char* plugName, int number, int code);

  std::string m_hint;
  int m_dataType = kDouble;
  ProgramNumbers<double> m_doubleValues;
  ProgramNumbers<std::int32_t> m_intValues;
  ProgramTexts m_textValues;
  std::atomic<int> m_liveProgram{0};
  std::atomic<std::uint64_t> m_liveProgramStamp{0};
  // While Refresh stores what the engine took: the program that -1 means.
  int m_storingTakenProgram = -1;
  // Per program: the stamp of the change that made the value (0: the project's).
  std::array<std::atomic<std::uint64_t>, kPatchCount> m_stamps{};
  // While a value made elsewhere is stored: its stamp (0: the store is a change of its own).
  std::uint64_t m_incomingStamp = 0;
  // Whether a store of a value (equal to the held one or not) into the program goes on; an
  // older change loses to the program's. Stamps the program when it goes on.
  bool AcceptStore(int program, bool equal);
  // After a store into programs first to last: the live one tells of it and reaches the engine;
  // another one that the engine control plays (the patch's own change, not followed yet) is
  // reloaded there (ReloadWhereTheEngineHolds), also after an equal value made elsewhere, which
  // may differ from what that program plays.
  void OnStoredInto(int first, int last);
  void ReloadWhereTheEngineHolds(int first, int last);
  AtomicStampedValue* m_hostValue = nullptr;
  int m_parameterId = 0;
  bool m_singleValueLoaded = false;
};
