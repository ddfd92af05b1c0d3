#!/usr/bin/env python3
"""ping_window.py WINDOW_ID BUSY_FILE SECONDS READY_FILE: asks the window every 20 ms
whether its event loop is alive (the _NET_WM_PING a window manager sends;
the toolkit answers from the window's own thread, as it paints) until
SECONDS have passed or BUSY_FILE has come and gone again; creates
READY_FILE once the first answer has come. Prints "ANSWERED_WHILE_BUSY
LONGEST_MS SEEN_BUSY": how many pings were answered while BUSY_FILE existed,
the longest wait for an answer, and whether BUSY_FILE was seen at all."""
import ctypes
import ctypes.util
import os
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]

CLIENT_MESSAGE = 33
# The answer goes to the root window with these masks (the window manager's).
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
window = int(sys.argv[1], 0)
busy_file = sys.argv[2]
end = time.monotonic() + float(sys.argv[3])
ready_file = sys.argv[4]
root = x11.XDefaultRootWindow(display)
protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
ping = x11.XInternAtom(display, b"_NET_WM_PING", 0)
x11.XSelectInput(display, root, STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)


def answered(stamp, timeout):
    """Sends ping `stamp`; the seconds until its answer, None without one."""
    event = Event()
    m = event.message
    m.type, m.window, m.message_type, m.format = CLIENT_MESSAGE, window, protocols, 32
    m.data[0], m.data[1], m.data[2] = ping, stamp, window
    sent = time.monotonic()
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    while time.monotonic() - sent < timeout:
        while x11.XPending(display):
            reply = Event()
            x11.XNextEvent(display, ctypes.byref(reply))
            r = reply.message
            if r.type == CLIENT_MESSAGE and r.data[0] == ping and r.data[1] == stamp:
                return time.monotonic() - sent
        time.sleep(0.001)
    return None


answers_while_busy = 0
longest = 0.0
seen_busy = False
stamp = 1
while time.monotonic() < end:
    busy_before = os.path.exists(busy_file)
    wait = answered(stamp, max(0.0, end - time.monotonic()))
    stamp += 1
    if wait is None:
        break
    longest = max(longest, wait)
    if stamp == 2:
        open(ready_file, "w").close()
    if busy_before and os.path.exists(busy_file):
        answers_while_busy += 1
    seen_busy = seen_busy or busy_before
    if seen_busy and not os.path.exists(busy_file):
        break
    time.sleep(0.02)
print(answers_while_busy, int(longest * 1000), "yes" if seen_busy else "no")
