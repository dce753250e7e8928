// The shared lookup tables as a module reaches them: through its engine's application.
#include <stdexcept>

#include "engine/engine_application.h"
#include "engine/ov_audio_master.h"
#include "engine/sinc_table.h"
#include "engine/ug_base.h"
#include "engine/ulookup.h"

namespace {

// Throws std::logic_error until SetAudioMaster has been called on the module, so a lookup made in
// a constructor fails.
LookupTableRegistry& TablesOf(const ug_base& module) {
  const OvAudioMaster* master = module.GetAudioMaster();
  if (master == nullptr) throw std::logic_error("lookup table asked for before the module has an engine");
  return master->GetApplication().GetLookupTables();
}

}  // namespace

ULookup& ug_base::GetLookupTable(std::string_view name, int sample_rate) {
  return TablesOf(*this).GetFloatTable(name, sample_rate);
}

ULookup_Integer& ug_base::GetLookupTableInteger(std::string_view name, int sample_rate) {
  return TablesOf(*this).GetIntegerTable(name, sample_rate);
}

const float* ug_base::GetSincTable() {
  ULookup& table = GetLookupTable(kSincTableName, -1);
  // The ready flag sits on the shared table, so the first module to ask fills the weights and
  // later ones reuse them. The rate is -1 because the weights do not depend on it.
  if (!table.IsReady()) {
    FillSincTable(table);
    table.SetReady(true);
  }
  return table.GetData();
}
