#!/usr/bin/env python3
"""Drives `transcarta-check -lsp` over pipes as an editor would: initialize,
didOpen, hover, didChange, completion, definition, shutdown and exit, and
checks every answer. Usage: lsp_client_test.py PATH/TO/transcarta-check"""
import json
import queue
import subprocess
import sys
import threading

URI = "file:///work/page.html"
TEXT = ('{{define "naam"}}<b>{{.Name}}</b>{{end}}\n'
        '<h1>ü {{.Patient.Nmae}}</h1>\n'
        '{{range .Medication}}{{.Recipe}}{{end}}\n'
        '{{template "naam" .Patient}}\n')
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


class Client:
    def __init__(self, program):
        self.proc = subprocess.Popen([program, "-lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self.messages = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.next_id = 0

    def _read(self):
        out = self.proc.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                c = out.read(1)
                if not c:
                    self.messages.put(None)
                    return
                header += c
            length = [int(l.split(b":")[1]) for l in header.split(b"\r\n") if l.lower().startswith(b"content-length")]
            self.messages.put(json.loads(out.read(length[0])))

    def send_raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(dict(jsonrpc="2.0", **message)).encode()
        self.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def receive(self):
        try:
            m = self.messages.get(timeout=20)
        except queue.Empty:
            sys.exit("no answer from the server within 20 s")
        if m is None:
            sys.exit("the server closed its output")
        return m

    def request(self, method, params):
        self.next_id += 1
        self.send(dict(id=self.next_id, method=method, params=params))
        m = self.receive()
        check(f"{method} answers its id", m.get("id"), self.next_id)
        if "error" in m:
            failures.append(f"{method}: error {m['error']}")
            return None
        return m["result"]

    def notify(self, method, params):
        self.send(dict(method=method, params=params))

    def at(self, method, line, character):
        return self.request(method, dict(textDocument=dict(uri=URI), position=dict(line=line, character=character)))

    def diagnostics(self):
        m = self.receive()
        check("a diagnostics notification", m.get("method"), "textDocument/publishDiagnostics")
        return m["params"]


def rng(l0, c0, l1, c1):
    return dict(start=dict(line=l0, character=c0), end=dict(line=l1, character=c1))


def exchange(program):
    c = Client(program)
    init = c.request("initialize", dict(processId=None, rootUri=None, capabilities={}))
    caps = init["capabilities"]
    check("sync", caps["textDocumentSync"], dict(openClose=True, change=2))
    check("providers", (caps["hoverProvider"], caps["definitionProvider"], caps["completionProvider"]),
          (True, True, dict(triggerCharacters=["."])))
    c.notify("initialized", {})

    c.notify("textDocument/didOpen", dict(textDocument=dict(uri=URI, languageId="html", version=1, text=TEXT)))
    d = c.diagnostics()
    # "ü" is two bytes but one UTF-16 unit: ".Nmae" starts at character 16.
    check("diagnostics on open", (d["uri"], d["version"], d["diagnostics"]),
          (URI, 1, [dict(range=rng(1, 16, 1, 21), severity=1, source="transcarta-check",
                         message="can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?")]))

    hover = c.at("textDocument/hover", 1, 11)  # on "Patient"
    check("hover range", hover["range"], rng(1, 8, 1, 16))
    value = hover["contents"]["value"]
    for part in ("deconstruct.Patient", "dot: `*document.Document`"):
        check(f"hover shows {part}", part in value, True)
    hover = c.at("textDocument/hover", 2, 25)  # .Recipe inside the range
    check("hover in a range", ("string" in hover["contents"]["value"],
                               "dot: `*document.MedicationPrescription`" in hover["contents"]["value"]), (True, True))
    hover = c.at("textDocument/hover", 0, 23)  # .Name in the template called with a Patient
    check("hover in a named template", "dot: `deconstruct.Patient`" in hover["contents"]["value"], True)
    check("hover on text", c.at("textDocument/hover", 1, 1), None)

    # Delete "Nmae": the author is about to type a field name after the dot.
    c.notify("textDocument/didChange", dict(textDocument=dict(uri=URI, version=2),
                                            contentChanges=[dict(range=rng(1, 17, 1, 21), text="")]))
    d = c.diagnostics()
    check("diagnostics on change", (d["version"], [x["range"]["start"]["line"] for x in d["diagnostics"]]), (2, [1]))
    hover = c.at("textDocument/hover", 2, 25)  # the text no longer parses: the types of version 1
    check("hover while the text does not parse", (hover["range"], ".Recipe string" in hover["contents"]["value"]),
          (rng(2, 23, 2, 30), True))
    items = c.at("textDocument/completion", 1, 17)["items"]
    labels = {i["label"]: i for i in items}
    for name in ("Name", "Birthdate", "Memos", "String"):
        check(f"completion offers {name}", name in labels, True)
    check("a field's kind and detail", (labels["Name"]["kind"], labels["Name"]["detail"]), (5, "string (Patient)"))
    check("a method's kind", labels["String"]["kind"], 2)
    check("only members", "YieldDosage" in labels, False)
    labels = {i["label"] for i in c.at("textDocument/completion", 2, 2)["items"]}  # just after "{{"
    for name in ("YieldDosage", "reformatDate", "ConvertLinebreaks", "printf", "range"):
        check(f"completion offers {name}", name in labels, True)

    # A full replacement; then the name of the called template.
    c.notify("textDocument/didChange", dict(textDocument=dict(uri=URI, version=3), contentChanges=[dict(text=TEXT)]))
    check("diagnostics after full change", c.diagnostics()["version"], 3)
    check("definition", c.at("textDocument/definition", 3, 13), dict(uri=URI, range=rng(0, 9, 0, 15)))
    check("definition off a name", c.at("textDocument/definition", 3, 25), None)

    # A malformed frame and an unknown request are answered and change nothing.
    c.send_raw(b"Content-Length: x\r\n\r\n")
    check("malformed frame", c.receive()["error"]["code"], -32700)
    c.send(dict(id=99, method="textDocument/unknown", params={}))
    m = c.receive()
    check("unknown method", (m["id"], m["error"]["code"]), (99, -32601))

    check("shutdown", c.request("shutdown", None), None)
    c.notify("exit", None)
    check("exit status after shutdown", c.proc.wait(timeout=20), 0)
    check("standard error", c.proc.stderr.read(), b"")

    # Exit without shutdown, and input that ends early.
    c = Client(program)
    c.request("initialize", dict(capabilities={}))
    c.notify("exit", None)
    check("exit status without shutdown", c.proc.wait(timeout=20), 1)
    c = Client(program)
    c.send_raw(b"Content-Length: 100\r\n\r\n{")
    c.proc.stdin.close()
    check("exit status at the end of input", c.proc.wait(timeout=20), 1)


def main():
    exchange(sys.argv[1])
    for f in failures:
        print("FAIL", f)
    if failures:
        sys.exit(1)
    print("ok")


main()
