#pragma once
// Numbered messages between objects, standing in for window messages.
// PostMessage is safe from any thread and delivers on the receiver's thread
// (the UI thread for every window of the program); SendMessage calls the
// receiver directly on its own thread and blocks a caller on another thread.

#include <QObject>
#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr unsigned WM_USER = 0x0400;
// Steps the video groups of a parameter form.
constexpr unsigned WM_VIDEO_STEP = WM_USER + 100;          // 1124
// Completion of an asynchronous function run. It is no numbered message: it
// travels as an event carrying the run's outcome, of this number above QEvent::User.
constexpr unsigned WM_FUNCTION_RUN_END = WM_USER + 200;    // 1224
// A running-information record for the main frame, which takes ownership.
constexpr unsigned WM_RUNNING_INFO = WM_USER + 1000;       // 2024
// A request to the main frame to add a group of result items.
constexpr unsigned WM_ADD_RESULT_GROUP = WM_USER + 1001;   // 2025

// Implemented by every object that receives numbered messages. The receiver
// passed to PostMessage/SendMessage must be a QObject that also derives from this.
class IMessageHandler
{
public:
    virtual ~IMessageHandler() = default;
    virtual LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) = 0;
};

// Queues the message for the receiver; false when the receiver is null or
// handles no messages. A message for a receiver destroyed before delivery is dropped.
bool PostMessage(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam);

// Delivers the message now (blocking when called from another thread) and
// returns the receiver's answer; 0 when the receiver handles no messages.
LRESULT SendMessage(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam);
