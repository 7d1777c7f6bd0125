#include <sys/uio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Last: Xlib's macros take names the platform's headers use.
#include "platform/sdl/window_client.h"

namespace sdlbackend {
namespace {

// X-Resource's QueryClientIds (version 1.2), asking for one client's process.
constexpr uint8_t kQueryClientIds = 4;
constexpr uint32_t kLocalClientPid = 2;
constexpr size_t kReplyHeadBytes = 32;
// Each id: the client, the kind of id, its length in bytes; a process id is one word.
constexpr size_t kIdHeadBytes = 12;

// The connection speaks the program's own byte order.
uint32_t Word(const uint8_t* at)
{
    uint32_t value;
    memcpy(&value, at, sizeof value);
    return value;
}

void PutWord(uint8_t* at, uint32_t value)
{
    memcpy(at, &value, sizeof value);
}

}  // namespace

long WindowClientPid(const XlibCalls& x, Display* display, Window window)
{
    int opcode = 0, firstEvent = 0, firstError = 0;
    xcb_connection_t* connection = x.xcbConnection ? x.xcbConnection(display) : nullptr;
    // XCB closes a connection for a request to an extension the server lacks.
    if (!connection || !x.queryExtension(display, "X-Resource", &opcode, &firstEvent, &firstError))
        return 0;
    static xcb_extension_t resource = {"X-Resource", 0};
    // The head (XCB sets the opcodes and the length) with the count of clients, then the one asked.
    uint8_t head[8] = {}, client[8];
    PutWord(head + 4, 1);
    PutWord(client, static_cast<uint32_t>(window));
    PutWord(client + 4, kLocalClientPid);
    // XCB takes two places before the parts for its own use.
    iovec parts[4] = {{}, {}, {head, sizeof head}, {client, sizeof client}};
    const xcb_protocol_request_t request = {2, &resource, kQueryClientIds, 0};
    xcb_generic_error_t* error = nullptr;
    auto* reply = static_cast<uint8_t*>(
        x.xcbWaitForReply(connection, x.xcbSendRequest(connection, XCB_REQUEST_CHECKED, parts + 2, &request), &error));
    free(error);
    if (!reply)
        return 0;
    long pid = 0;
    const size_t size = kReplyHeadBytes + size_t(Word(reply + 4)) * 4;
    const uint32_t ids = Word(reply + 8);
    size_t at = kReplyHeadBytes;
    for (uint32_t i = 0; i < ids && at + kIdHeadBytes <= size; ++i) {
        const uint32_t kind = Word(reply + at + 4), length = Word(reply + at + 8);
        at += kIdHeadBytes;
        if (length > size - at)
            break;
        if (kind == kLocalClientPid && length == 4)
            pid = static_cast<long>(Word(reply + at));
        at += length;
    }
    free(reply);
    return pid;
}

}  // namespace sdlbackend
