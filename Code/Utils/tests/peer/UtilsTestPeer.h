#pragma once

// Functions of a second shared library, linked against Utils like any module library.
#include <QString>

#define PEER_EXPORT __attribute__((visibility("default")))

PEER_EXPORT void* PeerLogRouterInstance();
PEER_EXPORT void* PeerUserMessageDispatcherInstance();
PEER_EXPORT void PeerThrowInvalidArgument(const char* message);
PEER_EXPORT QString PeerSaveOnCloseKey();
