#!/usr/bin/env python3
"""Sends one X window a pointer move stamped some milliseconds after the X
display's own clock, at the place where the pointer already is.

    display_clock_ahead.py WINDOW MILLISECONDS

Wine's X driver keeps, per process, the offset between the display's clock
and its own, and moves it only forward, by the lead of any input that seems
to come from its future. After a long session (many inputs, some read while
the process's clock was late) the offset runs ahead of the display's, so the
process stamps its own requests for the keyboard in the display's future and
the display refuses them, except those made at one of its inputs, which carry
that input's own stamp. One move stamped ahead puts the process that owns
WINDOW in that state at once. Only the core protocol over the display's local
socket (DISPLAY, no authorisation), so that no X library is needed."""

import os
import socket
import struct
import sys

CREATE_WINDOW, CHANGE_PROPERTY, INTERN_ATOM = 1, 18, 16
SEND_EVENT, QUERY_POINTER, GET_INPUT_FOCUS = 25, 38, 43
MOTION_NOTIFY, PROPERTY_NOTIFY = 6, 28
PROPERTY_CHANGE_MASK, POINTER_MOTION_MASK = 0x400000, 0x40


class Display:
    def __init__(self):
        number = os.environ["DISPLAY"].split(":", 1)[1].split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.connect("/tmp/.X11-unix/X" + number)
        self.sock.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
        head = self.read(8)
        if head[0] != 1:
            raise SystemExit("the display refused the connection")
        setup = self.read(struct.unpack("<H", head[6:8])[0] * 4)
        self.id_base = struct.unpack("<I", setup[4:8])[0]
        vendor, formats = struct.unpack("<H", setup[16:18])[0], setup[21]
        first_screen = 32 + ((vendor + 3) & ~3) + 8 * formats
        self.root = struct.unpack("<I", setup[first_screen:first_screen + 4])[0]

    def read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise SystemExit("the display closed the connection")
            data += chunk
        return data

    def send(self, request):
        self.sock.sendall(request)

    def next_where(self, wanted):
        """The next reply or event the test takes; an error ends the script."""
        while True:
            packet = self.read(32)
            if packet[0] == 0:
                raise SystemExit("X error %d (request %d)" % (packet[1], packet[10]))
            extra = struct.unpack("<I", packet[4:8])[0] * 4 if packet[0] == 1 else 0
            body = self.read(extra) if extra else b""
            if wanted(packet):
                return packet + body

    def now(self):
        """The display's clock: a property change on a window of ours comes
        back stamped with it."""
        window = self.id_base | 1
        self.send(struct.pack("<BBHIIhhHHHHIII", CREATE_WINDOW, 0, 9, window, self.root, 0, 0, 1, 1, 0, 2, 0,
                              0x800, PROPERTY_CHANGE_MASK))
        name = b"VONARI_CLOCK"
        self.send(struct.pack("<BBHHxx", INTERN_ATOM, 0, 2 + (len(name) + 3) // 4, len(name)) + name +
                  b"\0" * (-len(name) % 4))
        atom = struct.unpack("<I", self.next_where(lambda p: p[0] == 1)[8:12])[0]
        self.send(struct.pack("<BBHIIIBxxxII", CHANGE_PROPERTY, 0, 7, window, atom, 19, 32, 1, 0))
        event = self.next_where(lambda p: p[0] & 0x7F == PROPERTY_NOTIFY)
        return struct.unpack("<I", event[12:16])[0]


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    window, ahead = int(sys.argv[1], 0), int(sys.argv[2])
    display = Display()
    stamp = (display.now() + ahead) & 0xFFFFFFFF
    display.send(struct.pack("<BxHI", QUERY_POINTER, 2, window))
    reply = display.next_where(lambda p: p[0] == 1)
    root_x, root_y, x, y = struct.unpack("<hhhh", reply[16:24])
    move = struct.pack("<BBHIIIIhhhhHBx", MOTION_NOTIFY, 0, 0, stamp, display.root, window, 0, root_x, root_y, x, y,
                       0, 1)
    display.send(struct.pack("<BBHII", SEND_EVENT, 0, 11, window, POINTER_MOTION_MASK) + move)
    # A round trip: the move has reached the display when this returns.
    display.send(struct.pack("<BxH", GET_INPUT_FOCUS, 1))
    display.next_where(lambda p: p[0] == 1)


if __name__ == "__main__":
    main()
