/*
 * Destroys the panel's native window along with the panel, if one still exists.
 */
#include "hosting/panels/control_client.h"

CControlClient::~CControlClient() {
  if (platform::ui::IsWindow(this)) DestroyWindow();
}
