/*
 * Adapts owner callbacks to the parameter interface. Each factory fixes the form and stores the
 * callbacks that belong to it; GetValueText and SetValueText then switch on the form and convert
 * between text and the callback's type. The callbacks must stay valid as long as the parameter
 * does, and those of the chosen form must not be empty, since calling an empty std::function
 * throws.
 */
#include "document/parameter_cug_xtra2.h"

#include "base/utility.h"

std::unique_ptr<parameter_cug_xtra2> parameter_cug_xtra2::Float(std::string name, FloatSetter setter,
                                                                FloatGetter getter) {
  // The constructor is private, which std::make_unique cannot reach, so the object is made with
  // new inside the class.
  std::unique_ptr<parameter_cug_xtra2> parameter(new parameter_cug_xtra2(Form::floating, std::move(name)));
  parameter->m_floatSetter = std::move(setter);
  parameter->m_floatGetter = std::move(getter);
  return parameter;
}

std::unique_ptr<parameter_cug_xtra2> parameter_cug_xtra2::List(std::string name, IntSetter setter, IntGetter getter,
                                                               std::string list) {
  std::unique_ptr<parameter_cug_xtra2> parameter(new parameter_cug_xtra2(Form::list, std::move(name)));
  parameter->m_intSetter = std::move(setter);
  parameter->m_intGetter = std::move(getter);
  parameter->m_list = std::move(list);
  return parameter;
}

std::unique_ptr<parameter_cug_xtra2> parameter_cug_xtra2::ListFromOwner(std::string name, IntSetter setter,
                                                                        IntGetter getter, TextGetter listGetter) {
  std::unique_ptr<parameter_cug_xtra2> parameter(new parameter_cug_xtra2(Form::list, std::move(name)));
  parameter->m_intSetter = std::move(setter);
  parameter->m_intGetter = std::move(getter);
  // m_list stays empty here; the owner is asked for the text at every GetEnumList, so a list that
  // changes is seen without rebuilding the parameter.
  parameter->m_listGetter = std::move(listGetter);
  return parameter;
}

std::unique_ptr<parameter_cug_xtra2> parameter_cug_xtra2::Text(std::string name, TextSetter setter, TextGetter getter,
                                                               bool isFileName, std::string fileExtension) {
  std::unique_ptr<parameter_cug_xtra2> parameter(new parameter_cug_xtra2(Form::text, std::move(name)));
  parameter->m_textSetter = std::move(setter);
  parameter->m_textGetter = std::move(getter);
  parameter->m_isFileName = isFileName;
  parameter->m_fileExtension = std::move(fileExtension);
  return parameter;
}

std::string parameter_cug_xtra2::GetValueText() const {
  switch (m_form) {
    case Form::floating: return FloatToText(m_floatGetter());
    case Form::text: return m_textGetter();
    case Form::list: break;
  }
  // Only the list form gets here; its value is the item's number, not its name.
  return IntToText(m_intGetter());
}

void parameter_cug_xtra2::SetValueText(const std::string& text) {
  switch (m_form) {
    case Form::floating: m_floatSetter(StringToDouble(text)); break;
    case Form::text: m_textSetter(text); break;
    case Form::list: m_intSetter(StringToInt(text, 10)); break;
  }
  // Told after the setter has run, so a listener that reads the value back gets what the owner now
  // holds. It is told even when the value did not change.
  NotifyValueChanged();
}

// The type follows from the list, not from the form. A list getter counts by being present and is
// not called, so an owner whose list is empty at the moment still gives PT_ENUM, while a fixed
// list with empty text gives PT_TEXT.
int parameter_cug_xtra2::GetDataType() const { return !m_list.empty() || m_listGetter ? PT_ENUM : PT_TEXT; }

std::string parameter_cug_xtra2::GetEnumList() const { return m_listGetter ? m_listGetter() : m_list; }
