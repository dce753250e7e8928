/*
 * Finds the link by a run-time cast, which yields null on failure.
 */
#include "plugin/host_io_link.h"

#include "engine/engine_application.h"

HostIoLink* FindHostIoLink(EngineApplication& application) {
  return dynamic_cast<HostIoLink*>(&application);
}
