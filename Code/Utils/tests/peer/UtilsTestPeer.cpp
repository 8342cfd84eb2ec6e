/*
 * Runs each call inside this second library, so that a caller can compare its singleton addresses,
 * exception type and key with those seen from here.
 */
#include "UtilsTestPeer.h"

#include <Utils/DorvanException.h>
#include <Utils/FrameworkConstants.h>
#include <Utils/LogRouter.h>
#include <Utils/UserMessageDispatcher.h>

using namespace dorvan::kel::utils;

void* PeerLogRouterInstance() { return Singleton<LogRouter>::GetInstance(); }

void* PeerUserMessageDispatcherInstance() { return Singleton<UserMessageDispatcher>::GetInstance(); }

void PeerThrowInvalidArgument(const char* message) { throw DorvanException<std::invalid_argument>(message); }

QString PeerSaveOnCloseKey() { return KEY_OBJECTMANAGEMENT_SAVEONCLOSE; }
