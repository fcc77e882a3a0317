#!/usr/bin/env python3
"""A slow link on loopback: a TCP proxy in front of a database server that delays every packet
by the same time each way and counts the round trips that cross it.

    retardo.py --destino unix:/path/.s.PGSQL.5432 --retardo-ms 25 --registro turnos.log

It listens on 127.0.0.1 (--puerto, or a free port; printed as "puerto N" on its first line) and
forwards each connection to the destination (a Unix socket "unix:PATH" or "HOST:PORT"). Each chunk
of bytes read on one side is written to the other side the given time after it arrived, in order.
A round trip is a turn of a connection: client bytes followed by server bytes, and the TCP
handshake of each connection (counted, but not delayed: the kernel makes it). The proxy appends
one line per turn to the log, "<CLOCK_MONOTONIC ns at the client's first bytes> <connection>", so
that the caller can count the turns of any span of time it measured on the same clock.
"""

import argparse
import asyncio
import sys
import time


class Turnos:
    def __init__(self, archivo):
        self.archivo = open(archivo, "a", buffering=1)

    def anotar(self, inicio_ns, conexion):
        self.archivo.write(f"{inicio_ns} {conexion}\n")


async def llevar(lector, escritor, retardo, al_leer):
    """Copies lector to escritor, each chunk retardo seconds after it arrived."""
    cola = asyncio.Queue()

    async def escribir():
        while True:
            plazo, datos = await cola.get()
            espera = plazo - time.monotonic()
            if espera > 0:
                await asyncio.sleep(espera)
            if datos is None:
                if escritor.can_write_eof():
                    escritor.write_eof()
                return
            escritor.write(datos)
            await escritor.drain()

    tarea = asyncio.create_task(escribir())
    try:
        while True:
            datos = await lector.read(65536)
            ahora = time.monotonic()
            if not datos:
                break
            al_leer(time.monotonic_ns())
            cola.put_nowait((ahora + retardo, datos))
    except (ConnectionError, OSError):
        pass
    cola.put_nowait((time.monotonic() + retardo, None))
    try:
        await tarea
    except (ConnectionError, OSError):
        pass


async def atender(cliente_r, cliente_w, destino, retardo, turnos, numero):
    llegada_ns = time.monotonic_ns()
    try:
        if destino.startswith("unix:"):
            servidor_r, servidor_w = await asyncio.open_unix_connection(destino[5:])
        else:
            host, _, puerto = destino.rpartition(":")
            servidor_r, servidor_w = await asyncio.open_connection(host, int(puerto))
    except OSError:
        cliente_w.close()
        return
    conexion = next(numero)
    # The TCP handshake is a round trip of its own that the kernel makes before any byte: it is
    # counted (not delayed) at the moment the connection came.
    turnos.anotar(llegada_ns, conexion)
    # A turn starts with the client's first bytes after the server has spoken and counts when
    # the server's answer arrives.
    estado = {"inicio": None}

    def del_cliente(ns):
        if estado["inicio"] is None:
            estado["inicio"] = ns

    def del_servidor(_ns):
        if estado["inicio"] is not None:
            turnos.anotar(estado["inicio"], conexion)
            estado["inicio"] = None

    await asyncio.gather(
        llevar(cliente_r, servidor_w, retardo, del_cliente),
        llevar(servidor_r, cliente_w, retardo, del_servidor),
    )
    for w in (servidor_w, cliente_w):
        w.close()


async def principal(args):
    turnos = Turnos(args.registro)
    retardo = args.retardo_ms / 1000.0
    numeros = iter(range(1, 1 << 62))
    servidor = await asyncio.start_server(
        lambda r, w: atender(r, w, args.destino, retardo, turnos, numeros), "127.0.0.1", args.puerto
    )
    puerto = servidor.sockets[0].getsockname()[1]
    print(f"puerto {puerto}", flush=True)
    async with servidor:
        await servidor.serve_forever()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--destino", required=True)
    p.add_argument("--retardo-ms", type=float, default=0.0)
    p.add_argument("--registro", required=True)
    p.add_argument("--puerto", type=int, default=0)
    args = p.parse_args()
    try:
        asyncio.run(principal(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
