#!/usr/bin/env python3
"""Starts brio-player against a server that accepts and never answers, sends
it SIGINT after a moment, and checks that it ends within a second and says
that it was interrupted. Usage: interrupt_check.py PLAYER PERSISTENT_DIR"""
import signal
import socket
import subprocess
import sys
import time

player, persistent = sys.argv[1], sys.argv[2]
silent = socket.socket()
silent.bind(("127.0.0.1", 0))
silent.listen(64)
port = silent.getsockname()[1]
process = subprocess.Popen([player, "--cdn", f"http://127.0.0.1:{port}", "--persistent", persistent],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
time.sleep(1.0)
sent = time.monotonic()
process.send_signal(signal.SIGINT)
try:
    output, _ = process.communicate(timeout=5)
except subprocess.TimeoutExpired:
    process.kill()
    print("the player did not end within 5 s of SIGINT")
    sys.exit(1)
took = time.monotonic() - sent
print(output)
print(f"ended {took:.3f} s after SIGINT with exit code {process.returncode}")
ok = took < 1.0 and process.returncode == 128 + signal.SIGINT and "interrupted" in output
sys.exit(0 if ok else 1)
