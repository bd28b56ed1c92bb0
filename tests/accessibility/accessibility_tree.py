#!/usr/bin/python3
"""The program as a screen reader reads it: every control a user can reach has a name.

Run inside `dbus-run-session`. Starts an X server, the accessibility bus, the
program on sample data, all of its own, and walks the program's accessibility
tree (AT-SPI, what Orca speaks) on every view a user reaches: step 1 (company
details, invoice titles, tax and payment), step 2 (invoice header, line items and products, each
grid with a cell being edited, the header's tax page, the customers page viewed and edited),
step 3 (before and after Generate Invoice, the report frame open) and the search
window. Pages and buttons are worked through their AT-SPI actions, as a
screen-reader user works them; only the cell editor
is opened with a click and F2 (the X server's keyboard, through xdotool).

Fails, listing them view by view with where they stand, on each control that
shows and can take the focus but has no name, or a name of punctuation only
("?", "|<<"); also on the focused control if it is such (a grid's cell editor
is found only that way). Stops every process it started, whatever happens.

usage: accessibility_tree.py --invoices PATH --sample-data PATH
"""

import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
WHOLE_RUN_SECONDS = 90
WALK_STOPPED = "the walk stopped short"


class Stopped(BaseException):
    """The run took longer than it may, or was stopped: no `except Exception` of the walk holds it up."""


def on_alarm(signum, frame):
    raise Stopped(f"the walk took longer than {WHOLE_RUN_SECONDS} s")


def on_terminate(signum, frame):
    raise Stopped("stopped from outside (a test time-out)")


def start(command, **options):
    """A process in a group of its own, so that stopping it stops what it started."""
    return subprocess.Popen(command, start_new_session=True, **options)


def stop(process):
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, 3), (signal.SIGKILL, 3)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            pass


def start_x_server(processes):
    """Xvfb on the first free display, which it names itself once it is ready."""
    read_end, write_end = os.pipe()
    xvfb = start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                 pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(xvfb)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return ":" + number.decode().strip()


def wait_for_accessibility_bus():
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    deadline = time.monotonic() + 15
    while True:
        try:
            session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 2000, None)
            return
        except GLib.Error:
            if time.monotonic() > deadline:
                raise RuntimeError("the accessibility bus did not start")
            time.sleep(0.1)


# ---------------------------------------------------------------- the tree

def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def showing(acc):
    import pyatspi
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find(root, role, name, text=lambda acc: acc.name):
    """The first showing object of `role` under root whose `text` is `name`, depth first."""
    stack = [root]
    while stack:
        acc = stack.pop()
        try:
            if acc is not root and not showing(acc):
                continue
            if acc.getRoleName() == role and text(acc) == name:
                return acc
            stack.extend(reversed(list(children(acc))))
        except Exception:
            continue
    return None


def do_action(acc, wanted):
    """Runs the object's action `wanted` (a tab's switch or press, a button's press)."""
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for candidate in wanted:
        for i, name in enumerate(names):
            if name.lower() == candidate:
                action.doAction(i)
                return
    raise RuntimeError(f"{acc.getRoleName()} '{acc.name}' offers no {wanted[0]} action (only {names})")


def path_of(trail):
    """The named objects above, the way a reader announces where one is."""
    named = [f"{role} '{name}'" for role, name in trail if name.strip()]
    return " > ".join(named) or "the application"


def place_of(acc):
    import pyatspi
    try:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return f" at ({box.x}, {box.y}) {box.width} x {box.height}"
    except Exception:
        return ""


def passes_focus_to_tabs(acc):
    """A tab widget: Qt hands its focus to its tab list (a focus proxy), so the
    reader lands on the named tabs, never on the widget around them."""
    return acc.getRoleName() == "filler" and any(c.getRoleName() == "page tab list" for c in children(acc))


def said_nothing(name):
    """An empty name, or one a reader would speak as punctuation only."""
    return not any(ch.isalnum() for ch in name)


def unnamed_controls(root):
    """(where, what) for each showing, focusable control without a name a person would say.

    Only what shows is walked: a hidden page's controls do not count. Qt
    reports the cells of a table as showing even when the table is hidden, so
    a subtree is never entered below an object that does not show.

    A table cell is named by its content; an empty cell is named by its row
    and its column's header, which the reader says with it. So a cell counts
    only when its table is unnamed (one entry per table) or its column has no
    header with a name; the table itself must always be named.
    """
    import pyatspi
    found = []
    tables_reported = set()
    columns_reported = set()

    def column_header_named(table, column):
        try:
            header = table.queryTable().getColumnHeader(column)
            if header is not None and not said_nothing(header.name):
                return True
            return not said_nothing(table.queryTable().getColumnDescription(column))
        except Exception:
            return False

    def walk(acc, trail, table):
        try:
            st = acc.getState()
            role = acc.getRoleName()
            name = acc.name or ""
        except Exception:
            return
        if not st.contains(pyatspi.STATE_SHOWING):
            return
        here = trail + [(role, name)]
        reachable = st.contains(pyatspi.STATE_FOCUSABLE) and st.contains(pyatspi.STATE_ENABLED)
        if role == "table cell" and table is not None:
            table_acc, table_trail = table
            if said_nothing(table_acc.name or ""):
                key = path_of(table_trail) + place_of(table_acc)
                if key not in tables_reported:
                    tables_reported.add(key)
                    found.append((path_of(table_trail[:-1]), f"the cells of table '{table_acc.name}'"
                                                             f"{place_of(table_acc)}: no table name to say with them"))
            elif reachable and said_nothing(name):
                try:
                    column = acc.queryTableCell().position[1]
                except Exception:
                    column = table_acc.queryTable().getColumnAtIndex(acc.getIndexInParent())
                key = (path_of(table_trail) + place_of(table_acc), column)
                if key not in columns_reported and not column_header_named(table_acc, column):
                    columns_reported.add(key)
                    found.append((path_of(table_trail), f"empty cells in column {column}: the column has no "
                                                        f"header to say with them"))
        elif reachable and said_nothing(name) and not passes_focus_to_tabs(acc):
            described = f", described '{acc.description}'" if acc.description else ""
            found.append((path_of(trail), f"{role} '{name}'{place_of(acc)}{described}"))
            if role in ("table", "tree table"):
                tables_reported.add(path_of(here) + place_of(acc))  # its cells go with it
        inner = (acc, here) if role in ("table", "tree table") else table
        for child in children(acc):
            walk(child, here, inner)

    walk(root, [], None)
    return found


class FocusWatch:
    """The object that last took the focus, as AT-SPI announces it to a reader.

    Some controls are found only this way: a grid's cell editor is no child
    of the table in the tree, yet the reader speaks it when it takes the focus.
    """

    def __init__(self):
        import pyatspi
        self.focused = None
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def on_focus(self, event):
        if event.detail1:
            self.focused = event.source

    def latest(self, seconds=0.5):
        from gi.repository import GLib
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)
        return self.focused


def is_editor(acc):
    import pyatspi
    try:
        st = acc.getState()
        return st.contains(pyatspi.STATE_FOCUSED) and st.contains(pyatspi.STATE_EDITABLE)
    except Exception:
        return False


def unnamed_focus(acc):
    """[(where, what)] for the focused object when it shows without a name."""
    import pyatspi
    try:
        st = acc.getState()
        if not st.contains(pyatspi.STATE_SHOWING) or not st.contains(pyatspi.STATE_FOCUSED):
            return []
        if not said_nothing(acc.name or "") or acc.getRoleName() == "table cell":
            return []  # cells are judged with their table
        trail = []
        parent = acc.parent
        while parent is not None and parent.getRoleName() != "application" and len(trail) < 40:
            trail.insert(0, (parent.getRoleName(), parent.name or ""))
            parent = parent.parent
        described = f", described '{acc.description}'" if acc.description else ""
        return [(path_of(trail), f"{acc.getRoleName()} '{acc.name}'{place_of(acc)}{described} (has the focus)")]
    except Exception:
        return []


# ---------------------------------------------------------------- the program

class Program:
    def __init__(self, app, display, pid):
        self.app = app
        self.display = display
        self.pid = pid
        self.watch = FocusWatch()

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.display), check=True,
                       stdout=subprocess.DEVNULL, timeout=10)

    def take_keyboard(self):
        """The main window gets the keyboard, as a window manager would give it."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid), "--name", "."],
                               env=dict(os.environ, DISPLAY=self.display), capture_output=True, text=True, timeout=10)
        windows = found.stdout.split()
        if not windows:
            raise RuntimeError("the main window is not on the X server")
        for window in windows:
            self.xdotool("windowfocus", window)
        settle(0.3)

    def type_keys(self, *keys):
        self.xdotool("key", "--delay", "50", *keys)
        settle()

    def edit_a_cell(self, table_name, row, column):
        """Clicks the grid's cell and opens its editor (F2), as a user starting to type does."""
        import pyatspi
        cell = self.control("table", table_name).queryTable().getAccessibleAt(row, column)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
        settle(0.3)
        self.type_keys("F2")

    def frame(self):
        for window in children(self.app):
            if window.getRoleName() == "frame" and showing(window):
                return window
        raise RuntimeError("the main window is not showing")

    def control(self, role, name, root=None):
        acc = find(root or self.frame(), role, name)
        if acc is None:
            raise RuntimeError(f"no {role} '{name}' showing")
        return acc

    def open_tab(self, name):
        do_action(self.control("page tab", name), ["switch", "press", "click", "activate"])
        settle()

    def press(self, name, role="push button", root=None):
        do_action(self.control(role, name, root), ["press", "click", "activate"])
        settle()

    def other_windows(self):
        """The program's top-level windows besides the main one that show."""
        main = self.frame()
        return [w for w in children(self.app) if showing(w) and w != main]


def settle(seconds=0.6):
    time.sleep(seconds)


def find_application(name, timeout):
    import pyatspi
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app.name == name and any(showing(w) for w in children(app)):
                    return app
            except Exception:
                continue
        time.sleep(0.3)
    raise RuntimeError(f"'{name}' did not appear on the accessibility bus")


def walk_every_page(program, views):
    """Appends (view, [(where, what)]) for every view a user reaches."""

    def check(view, root=None, editing=False):
        found = unnamed_controls(root or program.frame())
        focused = program.watch.latest()
        if focused is not None:
            seen = [what for _, what in found]
            found += [(where, what) for where, what in unnamed_focus(focused)
                      if not any(what.split(" (has the focus)")[0] == other for other in seen)]
        if editing and not is_editor(focused):
            found.append(("", "the cell's editor did not take the focus: nothing of it could be read"))
        views.append((view, found))

    program.open_tab("Step 1 - Your Company Settings")
    program.open_tab("Your Company Details")
    check("Step 1, Your Company Details")
    program.open_tab("Invoice Titles")
    check("Step 1, Invoice Titles")
    program.open_tab("Tax and Payment")
    check("Step 1, Tax and Payment")

    program.open_tab("Step 2 - Client Information")
    program.open_tab("Invoice Header")
    check("Step 2, Invoice Header")
    program.open_tab("Invoice Line Items")
    check("Step 2, Invoice Line Items")
    program.edit_a_cell("Invoice line items", 0, 2)  # the first line's description
    check("Step 2, Invoice Line Items, a cell being edited", editing=True)
    program.type_keys("Escape")
    program.open_tab("Products")
    check("Step 2, Products")
    program.edit_a_cell("Products", 0, 1)  # the first product's description
    check("Step 2, Products, a cell being edited", editing=True)
    program.type_keys("Escape")
    program.open_tab("Tax and Payment")  # the header's; step 1's tab is not showing
    check("Step 2, Tax and Payment")
    program.open_tab("Customers")
    check("Step 2, Customers")
    program.press("Edit record")
    check("Step 2, Customers, being edited")

    program.open_tab("Step 3 - Create Invoice")
    check("Step 3, before Generate Invoice")
    program.press("Generate Invoice")
    check("Step 3, after Generate Invoice")
    program.press("Reports")
    check("Step 3, report frame open")
    program.press("Close", root=program.control("panel", "Report Selection"))

    # The search window last: it may hold the program until it closes.
    program.open_tab("Step 2 - Client Information")
    program.open_tab("Invoice Header")
    search = find(program.frame(), "push button", "Search records")
    if search is None:  # told above as unnamed; found by its tool-tip to go on
        search = find(program.frame(), "push button", "Search Data", text=lambda acc: acc.description)
    if search is None:
        raise RuntimeError("no Search button on the header page")
    do_action(search, ["press", "click", "activate"])
    settle(1.0)
    windows = program.other_windows()
    if not windows:
        views.append((WALK_STOPPED, [("", "the search window did not open")]))
    for window in windows:
        check(f"Search window '{window.name}'", window)


def run(invoices, sample_data):
    processes = []
    views = []
    log = None
    work = tempfile.mkdtemp(prefix="accessibility-tree-")
    try:
        data = os.path.join(work, "data")
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        # Everything started here keeps its files in the temporary folder: the
        # accessibility bus its socket, the program its settings.
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_RUNTIME_DIR=runtime)
        env.pop("QT_ACCESSIBILITY", None)
        display = start_x_server(processes)
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        processes.append(start([BUS_LAUNCHER, "--launch-immediately"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for_accessibility_bus()

        subprocess.run([sample_data, data], check=True, env=env, stdout=subprocess.DEVNULL, timeout=30)
        log = open(os.path.join(work, "invoices.log"), "w")
        program_process = start([invoices, "--data-dir", data], env=env, stdout=log, stderr=subprocess.STDOUT)
        processes.append(program_process)

        program = Program(find_application("invoices", 30), display, program_process.pid)
        settle(1.0)
        try:
            program.take_keyboard()
            walk_every_page(program, views)
        except (Exception, Stopped) as error:  # what was seen so far is still told
            views.append((WALK_STOPPED, [("", str(error))]))
            log.flush()
            with open(log.name) as said:
                print("The program said:\n" + said.read()[-3000:])
    finally:
        signal.alarm(0)  # the clean-up runs whole
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        if log is not None:
            log.close()
        for process in reversed(processes):
            stop(process)
        shutil.rmtree(work, ignore_errors=True)

    failures = 0
    for view, found in views:
        if not found:
            print(f"ok    {view}")
            continue
        print(f"FAIL  {view}" if view == WALK_STOPPED
              else f"FAIL  {view}: {len(found)} control(s) without a name a reader can say")
        for where, what in found:
            failures += 1
            print(f"        {what}" + (f"\n            in {where}" if where else ""))
    failed_views = sum(1 for _, found in views if found)
    print(f"{failures} failure(s) in {failed_views} of {len(views)} view(s)" if failures
          else f"every control named in all {len(views)} views")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--invoices", required=True)
    parser.add_argument("--sample-data", required=True)
    args = parser.parse_args()
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("run me inside dbus-run-session")
    signal.signal(signal.SIGALRM, on_alarm)
    signal.signal(signal.SIGTERM, on_terminate)  # the clean-up still runs
    signal.alarm(WHOLE_RUN_SECONDS)
    try:
        sys.exit(run(args.invoices, args.sample_data))
    except Stopped as stopped:
        sys.exit(f"accessibility_tree: {stopped}")


if __name__ == "__main__":
    main()
