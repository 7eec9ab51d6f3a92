#!/usr/bin/env python3
"""Checks every #include in the source tree against the layer rules.

    include_scan.py <source root>     prints one line per broken rule, exits 1 if any
    include_scan.py --self-test       plants faults in a small tree and checks each is caught

A folder may include its own headers and those of the layers listed for it; the standard
library everywhere; operating-system headers and third-party libraries only where listed.
A platform header that includes a third-party header is private to the platform.
"""
import os
import re
import sys
import tempfile

# Folder -> the other folders whose headers it may include. The longest matching folder wins.
LAYERS = {
    'core': [],
    'platform': ['core'],
    'physics': [],
    'engine': ['core', 'platform', 'physics'],
    'game': ['core', 'platform', 'physics', 'engine'],
    'app': ['core', 'platform', 'physics', 'engine', 'game'],
    'tools': ['core', 'platform'],
    'tests/support': ['core', 'platform'],
    'bench': ['core', 'platform', 'physics', 'engine', 'game', 'app', 'tests/support'],
    'fuzz': ['core', 'platform', 'physics', 'engine', 'game', 'app', 'tests/support'],
}
# The tests of a layer use that layer and those below, and the fixtures of their tests; every
# test binary runs on the core (the shared test main and the runtime reset).
for tests, layer in [('core', 'core'), ('platform', 'platform'), ('physics', 'physics'),
                     ('engine', 'engine'), ('gl', 'engine'), ('game', 'game'),
                     ('integration', 'app'), ('play', 'app'), ('tools', 'tools')]:
    below = sorted(set(LAYERS[layer] + [layer, 'core']))
    LAYERS['tests/' + tests] = below + ['tests/' + b for b in below] + ['tests/support']

# Third-party libraries by header prefix.
LIBRARIES = {
    'SDL2': ('SDL.h', 'SDL_', 'SDL2/'),
    'OpenGL': ('GL/', 'GLES', 'KHR/', 'EGL/'),
    'pugixml': ('pugixml.hpp', 'pugiconfig.hpp'),
    'vorbis': ('vorbis/', 'ogg/'),
    'libpng': ('png.h', 'pngconf.h', 'pnglibconf.h'),
    'zlib': ('zlib.h', 'zconf.h'),
    'libcurl': ('curl/',),
    'X11': ('X11/',),
    'GoogleTest': ('gtest/', 'gmock/'),
    'Chipmunk2D': ('chipmunk/',),
    'libFuzzer': ('fuzzer/',),
}
# Folder -> libraries it may include. Platform tests check the platform against the real
# libraries (and make sound files with the encoder); the content compiler links its own
# encoders; the physics bench runs a peer.
LIBRARY_USERS = {
    'platform': ['SDL2', 'OpenGL', 'pugixml', 'vorbis', 'libpng', 'libcurl', 'X11'],
    'tools': ['libpng', 'vorbis'],
    'tests': ['GoogleTest'],
    'tests/platform': ['GoogleTest', 'SDL2', 'OpenGL', 'vorbis'],
    'tests/gl': ['GoogleTest', 'SDL2', 'OpenGL'],
    'bench/physics': ['Chipmunk2D'],
    'fuzz': ['libFuzzer'],
}
# Operating-system headers (files, processes, clocks) stay out of the portable layers.
SYSTEM_USERS = ('platform', 'tools', 'tests', 'bench', 'fuzz')
SYSTEM_PREFIXES = ('unistd.h', 'fcntl.h', 'sys/', 'dirent.h', 'dlfcn.h', 'pthread.h', 'signal.h',
                   'time.h', 'poll.h', 'errno.h', 'spawn.h', 'arpa/', 'netinet/', 'netdb.h')

STANDARD = set('''
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution filesystem format forward_list fstream functional future initializer_list
iomanip ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource
mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
semaphore set shared_mutex source_location span sstream stack stdexcept stop_token streambuf
string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
assert.h ctype.h float.h inttypes.h limits.h math.h setjmp.h stdarg.h stddef.h stdint.h stdio.h
stdlib.h string.h
'''.split())

# Folders the build offers as include roots ("engine/Engine.h").
INCLUDE_ROOTS = ('core', 'platform', 'physics', 'engine', 'game', 'app')
SOURCE_SUFFIXES = ('.h', '.hpp', '.inl', '.cpp', '.cc')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path, table):
    """The longest key of table that is path's folder or one of its parents."""
    parts = path.split('/')
    for n in range(len(parts) - 1, 0, -1):
        key = '/'.join(parts[:n])
        if key in table:
            return key
    return None


def library_of(header):
    for name, prefixes in LIBRARIES.items():
        if header.startswith(prefixes):
            return name
    return None


class Scan:
    def __init__(self, root):
        self.root = root
        self.includes = {}  # path -> [(line, kind, target)]; target is a project path or a header
        self.errors = []
        for top in sorted({k.split('/')[0] for k in LAYERS}):
            for base, dirs, files in os.walk(os.path.join(root, top)):
                dirs.sort()
                for f in sorted(files):
                    if f.endswith(SOURCE_SUFFIXES):
                        path = os.path.relpath(os.path.join(base, f), root).replace(os.sep, '/')
                        self.includes[path] = self.read(path)

    def resolve(self, path, header):
        """Where the compiler finds a quoted include: next to the file, then the include roots
        (each layer's folder; for tests, benchmarks and fuzz targets also tests/ and the tests folder
        itself; for benchmarks also bench/)."""
        bases = [os.path.dirname(path)]
        roots = INCLUDE_ROOTS
        if path.startswith(('tests/', 'bench/', 'fuzz/')):
            bases.append('tests')
            roots = roots + ('tests',)
        if header.split('/')[0] in roots or (path.startswith('bench/') and header.startswith('bench/')):
            bases.append('')
        for base in bases:
            candidate = os.path.normpath(os.path.join(base, header)).replace(os.sep, '/')
            if os.path.isfile(os.path.join(self.root, candidate)):
                return candidate
        return None

    def read(self, path):
        found = []
        with open(os.path.join(self.root, path), encoding='utf-8', errors='replace') as f:
            for number, text in enumerate(f, 1):
                m = INCLUDE.match(text)
                if not m:
                    continue
                header = m.group(2).strip()
                target = self.resolve(path, header) if m.group(1) == '"' else None
                found.append((number, 'project' if target else 'system', target or header))
        return found

    def allowed(self, path, target):
        """Whether the folder of path may include the project file target."""
        own = folder_of(path, LAYERS)
        theirs = folder_of(target, LAYERS)
        return theirs == own or theirs in LAYERS[own]

    def private_platform_header(self, target):
        return target.startswith('platform/') and target.endswith(('.h', '.hpp')) and any(
            kind == 'system' and library_of(h) for _, kind, h in self.includes.get(target, []))

    def check_system(self, path, number, header):
        own_users = folder_of(path, LIBRARY_USERS)
        library = library_of(header)
        if library:
            if own_users is None or library not in LIBRARY_USERS[own_users]:
                self.fail(path, number, f'third-party header <{header}> ({library}) belongs '
                          f'behind a platform interface')
        elif header.startswith(SYSTEM_PREFIXES):
            if not path.startswith(tuple(u + '/' for u in SYSTEM_USERS)):
                self.fail(path, number, f'operating-system header <{header}> belongs in the '
                          f'platform layer')
        elif header not in STANDARD:
            self.fail(path, number, f'unknown header <{header}>: not the standard library nor '
                      f'a library listed in tests/layers/include_scan.py')

    def run(self):
        for path, found in self.includes.items():
            layer = folder_of(path, LAYERS)
            if layer is None:
                self.fail(path, 1, 'folder missing from the layer table in tests/layers/include_scan.py')
                continue
            seen = set()
            for number, kind, target in found:
                if kind == 'system':
                    self.check_system(path, number, target)
                elif not self.allowed(path, target):
                    self.fail(path, number, f'{layer} may not include {target} '
                              f'(it may use: {", ".join(LAYERS[layer]) or "the standard library"})')
                elif (self.private_platform_header(target)
                      and not path.startswith('platform/')):
                    self.fail(path, number, f'{target} is private to the platform layer '
                              f'(it includes a third-party header)')
                else:
                    self.check_reach(path, target, number, seen)
        return self.errors

    def check_reach(self, path, first, number, seen):
        """Headers of a folder that may include more (the shared test support) must not carry
        what the includer may not use. A fault of an included file is its own, reported there."""
        stack = [first]
        while stack:
            current = stack.pop()
            for _, kind, target in self.includes.get(current, []):
                if kind != 'project' or target in seen:
                    continue
                seen.add(target)
                if self.allowed(path, target):
                    stack.append(target)
                elif self.allowed(current, target):
                    self.fail(path, number, f'{folder_of(path, LAYERS)} may not use {target} '
                              f'(reached through {current})')

    def fail(self, path, number, message):
        self.errors.append(f'{path}:{number}: {message}')


def self_test():
    # (file, its text, the message expected for it); a None message means it must pass.
    planted = [
        ('core/Value.h', '#include <vector>\n#include <cstdint>\n', None),
        ('core/Bad.h', '#include "engine/Engine.h"\n', 'core may not include engine/Engine.h'),
        ('platform/xml/Source.h', '#include <pugixml.hpp>\n', None),
        ('platform/xml/Doc.cpp', '#include "Source.h"\n#include <unistd.h>\n', None),
        ('engine/Engine.h', '#include "platform/xml/Source.h"\n',
         'platform/xml/Source.h is private to the platform layer'),
        ('engine/Sound.cpp', '#include <SDL.h>\n', 'third-party header <SDL.h> (SDL2)'),
        ('engine/Files.cpp', '#include <sys/stat.h>\n', 'operating-system header <sys/stat.h>'),
        ('engine/Odd.cpp', '#include <boost/any.hpp>\n', 'unknown header <boost/any.hpp>'),
        ('physics/World.h', '#include "core/Value.h"\n', 'physics may not include core/Value.h'),
        ('tools/c/Media.cpp', '#include <png.h>\n#include "platform/xml/Doc.h"\n', None),
        ('tools/c/Up.cpp', '#include "engine/Engine.h"\n', 'tools may not include engine'),
        ('tests/support/Scene.h', '#include "platform/xml/Doc.h"\n', None),
        ('platform/xml/Doc.h', '#include <string>\n', None),
        ('tests/core/A.cpp', '#include <gtest/gtest.h>\n#include "support/Scene.h"\n',
         'tests/core may not use platform/xml/Doc.h (reached through tests/support/Scene.h)'),
        ('tests/engine/B.cpp', '#include "support/Scene.h"\n#include "engine/Engine.h"\n', None),
    ]
    with tempfile.TemporaryDirectory() as root:
        for path, text, _ in planted:
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        errors = Scan(root).run()
    faults = []
    for path, _, expected in planted:
        mine = [e for e in errors if e.startswith(path + ':')]
        if expected is None and mine:
            faults.append(f'{path}: reported but allowed: {mine}')
        if expected is not None and not any(expected in e for e in mine):
            faults.append(f'{path}: expected "{expected}", got {mine}')
    for f in faults:
        print(f)
    return 1 if faults else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    errors = sorted(Scan(argv[1]).run())
    for e in errors:
        print(e)
    if errors:
        print(f'{len(errors)} include(s) break the layer rules (see docs/ARCHITECTURE.md, Layers)')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
