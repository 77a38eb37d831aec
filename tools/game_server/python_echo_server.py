#!/usr/bin/env python3
"""A WebSocket echo server on the websockets package, a peer that nobody
here wrote. Every message goes back as it came; a message (text or
binary) "close <code> <reason>" makes it close the connection with that code
and reason instead. It listens on 127.0.0.1 and a free port, prints the port on
a line of its own, and serves until SIGTERM, SIGINT or the end of its
standard input (so that it ends with a parent that dies)."""
import asyncio
import os
import signal
import sys

import websockets


async def echo(websocket, path=None):
    try:
        async for message in websocket:
            text = message if isinstance(message, str) else message.decode("latin-1")
            if text.startswith("close "):
                parts = text.split(" ", 2) + [""]
                await websocket.close(int(parts[1]), parts[2])
                return
            await websocket.send(message)
    except websockets.ConnectionClosed:
        pass


async def main():
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    def end():
        if not stop.done():
            stop.set_result(None)

    for number in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(number, end)

    def on_input():
        if not os.read(sys.stdin.fileno(), 4096):
            loop.remove_reader(sys.stdin.fileno())
            end()

    loop.add_reader(sys.stdin.fileno(), on_input)
    async with websockets.serve(echo, "127.0.0.1", 0, max_size=None, compression=None) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await stop


asyncio.run(main())
