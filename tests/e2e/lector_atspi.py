#!/usr/bin/python3
"""Reads an application's windows through the accessibility bus, as a screen reader does.

Usage: lector_atspi.py PID [--esperar ROL:NOMBRE ...] [--accion NOMBRE] [--timeout SEGUNDOS]

Finds the application of process PID on the bus, waits until every object given by --esperar
(role name and accessible name, e.g. "push button:Presupuesto") is in its tree, optionally
carries out the default action of the object named by --accion, and prints the tree as JSON:
one entry per object, with its role, name, description, states, actions, text and place.
Waiting is done by polling the bus: an answer is looked for again until it comes or the time
runs out (exit code 2).
"""

import argparse
import json
import sys
import time

import pyatspi


def aplicacion(pid):
    escritorio = pyatspi.Registry.getDesktop(0)
    for i in range(escritorio.childCount):
        app = escritorio.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def texto_de(obj):
    try:
        t = obj.queryText()
    except NotImplementedError:
        return None
    except Exception:
        return None
    return t.getText(0, t.characterCount)


def acciones_de(obj):
    try:
        a = obj.queryAction()
    except Exception:
        return []
    nombres = []
    for i in range(a.nActions):
        nombres.append({"nombre": a.getName(i), "teclas": a.getKeyBinding(i)})
    return nombres


def lugar_de(obj):
    try:
        c = obj.queryComponent()
        e = c.getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]
    except Exception:
        return None


def relaciones_de(obj):
    salida = []
    try:
        for r in obj.getRelationSet():
            destinos = [r.getTarget(i).name for i in range(r.getNTargets())]
            salida.append({"tipo": pyatspi.relationToString(r.getRelationType()), "destinos": destinos})
    except Exception:
        pass
    return salida


def recorrer(obj, camino, salida):
    try:
        estados = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
    except Exception:
        estados = []
    salida.append({
        "camino": camino,
        "rol": obj.getRoleName(),
        "nombre": obj.name or "",
        "descripcion": obj.description or "",
        "estados": estados,
        "acciones": acciones_de(obj),
        "texto": texto_de(obj),
        "lugar": lugar_de(obj),
        "relaciones": relaciones_de(obj),
    })
    for i in range(obj.childCount):
        hijo = obj.getChildAtIndex(i)
        if hijo is not None:
            recorrer(hijo, camino + [i], salida)


def leer(app):
    salida = []
    recorrer(app, [], salida)
    return salida


def buscar(arbol, rol, nombre):
    return [o for o in arbol if o["rol"] == rol and o["nombre"] == nombre]


def principal():
    p = argparse.ArgumentParser()
    p.add_argument("pid", type=int)
    p.add_argument("--esperar", action="append", default=[])
    p.add_argument("--accion")
    p.add_argument("--timeout", type=float, default=30.0)
    args = p.parse_args()

    limite = time.monotonic() + args.timeout
    app, arbol = None, []
    while True:
        pyatspi.Registry  # keeps the connection to the bus
        app = aplicacion(args.pid)
        if app is not None:
            try:
                app.clear_cache()
            except Exception:
                pass
            arbol = leer(app)
            faltan = [e for e in args.esperar if not buscar(arbol, *e.split(":", 1))]
            if not faltan:
                break
        if time.monotonic() > limite:
            json.dump({"error": "sin respuesta", "arbol": arbol}, sys.stdout, ensure_ascii=False)
            return 2
        time.sleep(0.1)  # the next look at the bus; nothing here waits for a fixed time

    if args.accion:
        hallados = [o for o in arbol if o["nombre"] == args.accion]
        if not hallados:
            json.dump({"error": "sin objeto " + args.accion, "arbol": arbol}, sys.stdout, ensure_ascii=False)
            return 2
        obj = app
        for i in hallados[0]["camino"]:
            obj = obj.getChildAtIndex(i)
        obj.queryAction().doAction(0)

    json.dump({"arbol": arbol}, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(principal())
