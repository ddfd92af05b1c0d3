#!/usr/bin/env python3
"""watch_window.py WINDOW_ID: samples the window's pixels every 10 ms until
the window is gone (or unviewable) and prints "CHANGES LONGEST_MS": how often
its picture changed and the longest time between two changes."""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


# A window that goes away between two samples is an X error, not a crash.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
window = int(sys.argv[1], 0)
libc = ctypes.CDLL(ctypes.util.find_library("c"))


def picture():
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                            ctypes.byref(w), ctypes.byref(h), ctypes.byref(border),
                            ctypes.byref(depth)):
        return None
    image = x11.XGetImage(display, window, 0, 0, w.value, h.value, 0xFFFFFFFF, 2)
    x11.XSync(display, 0)
    if not image:
        return None
    ximage = ctypes.cast(image, ctypes.POINTER(XImage)).contents
    data = ctypes.string_at(ximage.data, ximage.bytes_per_line * ximage.height)
    libc.free(ximage.data)
    libc.free(ctypes.c_void_p(image))
    return data


changes = 0
longest = 0.0
last = picture()
last_change = time.monotonic()
while last is not None:
    time.sleep(0.01)
    now_picture = picture()
    if now_picture is None:
        break
    if now_picture != last:
        now = time.monotonic()
        longest = max(longest, now - last_change)
        changes += 1
        last, last_change = now_picture, now
print(changes, int(longest * 1000))
