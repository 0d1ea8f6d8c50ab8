#pragma once
// Each thread has one message queue. Retrieval (PeekMessage, GetMessage) first runs the messages
// that other threads sent to this thread's windows, then takes, in this order: the oldest matching
// posted message; WM_QUIT when PostQuitMessage was called; WM_TIMER for the matching timer that is
// due soonest on the engine clock (see platform/win/messages/timer.h).
#include "platform/win/messages/window_messages.h"  // WM_QUIT, WM_TIMER
#include "platform/win/win_types.h"

namespace orv::platform::win {

// PeekMessage flags.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// A window filter that takes only messages posted to the thread itself (hwnd null).
inline const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(std::intptr_t{-1});

// Queues the message for the window's thread; a null window posts to the calling thread. False with
// ERROR_INVALID_WINDOW_HANDLE, or ERROR_NOT_ENOUGH_QUOTA when that queue already holds 10,000
// posted messages.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window procedure and returns its result: directly on the window's own thread; from
// another thread, by handing the call to the owning thread (run in its next message retrieval) and
// waiting, while still running calls sent to the waiting thread. 0 with ERROR_INVALID_WINDOW_HANDLE.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Filters: hwnd null takes messages for any window of the thread and for the thread itself,
// kThreadMessagesOnly only the thread's own, a window only that window's (which must belong to the
// calling thread, else ERROR_INVALID_WINDOW_HANDLE). first = last = 0 takes every message number,
// else first..last. WM_QUIT passes every filter.
// Returns nonzero when a message was stored in *msg; PM_REMOVE removes it (a WM_TIMER then restarts
// its timer's period from now).
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);

// Like PeekMessage with PM_REMOVE, but waits for a message. Returns 0 for WM_QUIT, -1 for an invalid
// window filter, else 1.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);

// Makes character messages from key messages: a WM_KEYDOWN (WM_SYSKEYDOWN) of a key that types a
// character posts WM_CHAR (WM_SYSCHAR) with it; nonzero then. Letters are upper case while Shift is
// held; digits, space, tab, return, backspace and escape type themselves. While a display delivers
// the text typed itself (SetKeysTypePrintableCharacters off), only tab, return, backspace and
// escape do.
BOOL TranslateMessage(const MSG* msg);

// Calls the window procedure of msg->hwnd (which must belong to the calling thread) and returns its
// result. A WM_TIMER whose lParam holds a timer procedure calls that procedure instead, provided the
// timer still exists with it. Messages without a window are not dispatched (0).
LRESULT DispatchMessage(const MSG* msg);

// Asks the calling thread's message loop to end: retrieval gives WM_QUIT (wParam = exitCode) once no
// posted message is left.
void PostQuitMessage(int exitCode);

}  // namespace orv::platform::win
