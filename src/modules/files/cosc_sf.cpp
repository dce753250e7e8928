/*
 * Registers the document class and passes on the selected channel's changes after a copy from the
 * bank.
 */
#include "modules/files/cosc_sf.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Cosc_sf::kClassRecord = platform::archive::ClassRecord::For<Cosc_sf>("Cosc_sf", 1);

OV_DOCUMENT_CLASS(Cosc_sf);

void Cosc_sf::SyncFromEngine() {
  const SoundFontChannelRecord before = GetChannelRecord(GetSelectedChannel());
  // The copy overwrites the table, so the old record is read first.
  if (!CopyChannelsFromBank()) return;
  const SoundFontChannelRecord after = GetChannelRecord(GetSelectedChannel());
  if (after.bank != before.bank) PushBank();
  if (after.program != before.program) PushPatch();
}
