/*
 * Ties a connection's record to its place in both plugs' lists: construction adds it, and Unlink
 * or destruction removes it once.
 */
#include "engine/connector.h"

#include "engine/uplug.h"

connector::connector(UPlug& source, UPlug& destination) : source_(&source), destination_(&destination) {
  source.AddConnector(*this);
  destination.AddConnector(*this);
}

connector::~connector() { Unlink(); }

void connector::Unlink() {
  if (!linked_) return;
  linked_ = false;
  source_->RemoveConnector(*this);
  destination_->RemoveConnector(*this);
}
