/*
 * Provides two servers, each a single instance made on first use, whose Execute traces the call.
 */
#include "host/BackgroundServers.h"

#include "host/Trace.h"

FileServer* FileServer::Get() {
    static FileServer server;
    return &server;
}
void FileServer::Execute() { HOST_CALL(); }

LoadServer* LoadServer::Get() {
    static LoadServer server;
    return &server;
}
void LoadServer::Execute() { HOST_CALL(); }
