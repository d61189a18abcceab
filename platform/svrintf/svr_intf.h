#pragma once
// The socket library: one event loop that accepts, connects, reads and sends
// (or several that share the sockets out). Every callback is delivered on a
// thread that runs a loop. The callbacks of one socket come one at a time and
// in order; with one loop (Asio_SvrRun) that holds for all of them, with
// several (Asio_SvrRunLoops) the sockets are served side by side. A buffer
// handed to Asio_senddata stays untouched until the send-done callback
// reports its user data (also when the send failed or the socket was closed
// first, so the owner can always release the buffer).
#include <stdint.h>

#if defined(_WIN32)
#define SVR_INTF_API __declspec(dllexport)
#else
#define SVR_INTF_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ASIO_CB_ACCEPT = 1,
    ASIO_CB_DISCONNECT = 2,
    ASIO_CB_RECEIVE = 3,
    ASIO_CB_SEND_DONE = 4,
    ASIO_CB_RECEIVE_BUFFER = 5
};

// Accept: the owner answers its connection object (null refuses the socket)
// and the bytes it wants first.
typedef void (*Asio_AcceptProc)(int32_t socket, const char* peerIp, int32_t peerPort, void** conn, int32_t* wantLen);
typedef void (*Asio_DisconnectProc)(void* conn);
typedef void (*Asio_ReceiveProc)(const char* buffer, int32_t len, void* conn, int32_t reserved);
typedef void (*Asio_SendDoneProc)(void* conn, void* userData);
// Optional: where the next read of a connected socket lands. Asked on the
// socket's loop before each read; the owner answers memory of its own with
// its size in *room (null or no room: the library's own buffer). The
// library writes only there until the receive callback reports bytes at
// that address or the disconnect callback comes, and the owner must neither
// move nor free that memory meanwhile. Saves copying every received byte.
typedef char* (*Asio_ReceiveBufferProc)(void* conn, int32_t* room);

// Registers the routine of one callback id (1 accept, 2 disconnect,
// 3 receive, 4 send done, 5 receive buffer); 1 = registered, 0 = unknown id.
SVR_INTF_API int32_t Asio_SetCallback(int32_t id, void* routine);
// Prepares the loop; a port above 0 also opens the listener on every
// interface. 1 = ready, 0 = the port could not be opened.
SVR_INTF_API int32_t Asio_init(int32_t port);
// Runs the loop on the calling thread until Asio_Uninit; 0 when another
// thread runs it already.
SVR_INTF_API int32_t Asio_SvrRun(void);
// The same with `loops` loops, the first on the calling thread, the others
// on threads of the library's own, all ended before it returns. A loop
// whose threads are all inside receive callbacks for a moment gets one more
// thread, so an owner's long work in a callback holds up the other sockets
// of its loop only briefly.
SVR_INTF_API int32_t Asio_SvrRunLoops(int32_t loops);
// Called from another thread while the loop runs: ends the loop. Called when
// the loop does not run: closes every socket and frees the loop.
SVR_INTF_API int32_t Asio_Uninit(void);
// Starts an asynchronous send of an accepted socket; 1 = started, 0 = the
// socket is unknown or closed (no send-done follows then).
SVR_INTF_API int32_t Asio_senddata(void* userData, int32_t socket, const char* buffer, int32_t len);

// Sends on an accepted socket what its descriptor takes at once, without
// waiting and without a send-done: the buffer is free again on return. Only
// while nothing of the socket is queued on the loop (Asio_senddata's order
// is kept); answers the bytes sent (0 = none went now), -1 = the socket is
// unknown, closed or failed.
SVR_INTF_API int32_t Asio_trysenddata(int32_t socket, const char* buffer, int32_t len);

// Stops (hold 1) or resumes (hold 0) the reading of an accepted socket: an
// owner whose replies to a peer pile up unsent reads no more of that peer's
// requests, and the peer's own sends wait in its socket. While held, no read
// is started (one already started may still report its bytes). A resume
// reports once on the socket's loop, as a receive callback with no bytes
// (buffer null, len 0), so that the owner looks again at what it had
// buffered, and reading goes on. 1 = done, 0 = the socket is unknown.
SVR_INTF_API int32_t Asio_holdreads(int32_t socket, int32_t hold);

// Makes a new outgoing socket handle (> 0) in *handle; 1 = made.
SVR_INTF_API int32_t Asio_Client_init(int32_t* handle);
// Connects an outgoing socket (blocks the caller, at most 10 s); > 0 =
// connected; later receive and disconnect callbacks carry userPtr.
SVR_INTF_API int32_t Asio_Client_conntosvr(int32_t socket, const char* ip, int32_t port, void* userPtr);
// Sends synchronously; 0 = failure, otherwise the bytes sent.
SVR_INTF_API int32_t Asio_Client_senddata(int32_t socket, const char* buffer, int32_t len);
// Closes an accepted or outgoing socket; 1 = closed, and a disconnect
// callback follows for a connected socket.
SVR_INTF_API int32_t Asio_Client_DisConn(int32_t socket);

#ifdef __cplusplus
}
#endif
