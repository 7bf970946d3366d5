"""The link check on small archives built here: a call into a layer that the
caller does not link is flagged; calls downwards, into a layer's own objects
and into the system pass."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layer_links  # noqa: E402

CC = "x86_64-w64-mingw32-gcc-posix"
AR = "x86_64-w64-mingw32-ar"
NM = "x86_64-w64-mingw32-nm"


def archive(root, name, source):
    c = os.path.join(root, name + ".c")
    with open(c, "w") as f:
        f.write(source)
    obj = os.path.join(root, name + ".o")
    subprocess.run([CC, "-c", c, "-o", obj], check=True)
    subprocess.run([AR, "rcs", os.path.join(root, "lib%s.a" % name), obj], check=True)


class LinkCheck(unittest.TestCase):
    CMAKE = """
vonari_layer(vonari_low low)
vonari_layer(vonari_mid mid vonari_low afx ws2_32)
vonari_layer(vonari_side side vonari_low)
vonari_layer(vonari_top top vonari_mid)
"""
    TOP = "int low_f(void); int mid_f(void); int top_f(void) { return low_f() + mid_f(); }\n"
    SIDE = "int low_f(void); int side_f(void) { return low_f(); }\n"
    CASES = [
        # (source of low, of mid, breaches)
        ("int low_f(void) { return 1; }\n",
         "int low_f(void); int puts(const char*); int mid_f(void) { return low_f() + puts(\"\"); }\n", 0),
        # low calls up into top, and into its sibling side.
        ("int top_f(void); int side_f(void); int low_f(void) { return top_f() + side_f(); }\n",
         "int low_f(void); int mid_f(void) { return low_f(); }\n", 2),
        # mid calls top (above it) and side (not linked, though no higher).
        ("int low_f(void) { return 1; }\n",
         "int top_f(void); int side_f(void); int mid_f(void) { return top_f() + side_f(); }\n", 2),
    ]

    def test_cases(self):
        for low, mid, expected in self.CASES:
            with self.subTest(low=low, mid=mid), tempfile.TemporaryDirectory() as root:
                cmake = os.path.join(root, "CMakeLists.txt")
                with open(cmake, "w") as f:
                    f.write(self.CMAKE)
                for name, source in (("vonari_low", low), ("vonari_mid", mid),
                                     ("vonari_side", self.SIDE), ("vonari_top", self.TOP)):
                    archive(root, name, source)
                graph = check_layer_links.layers(cmake)
                archives = {n: os.path.join(root, "lib%s.a" % n) for n in graph}
                found = check_layer_links.breaches(graph, archives, NM)
                self.assertEqual(expected, len(found), found)

    def test_the_general_tools_are_a_layer_below_the_services(self):
        # The program's own table: the general tools link no layer of the
        # program, and every layer from the services up reaches them.
        cmake = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "CMakeLists.txt")
        graph = check_layer_links.layers(cmake)
        self.assertIn("vonari_base", graph)
        self.assertEqual([], graph["vonari_base"])
        for layer in ("vonari_services", "vonari_skin", "vonari_controls", "vonari_windows", "vonari_host"):
            self.assertIn("vonari_base", check_layer_links.reach(graph, layer), layer)
        for layer in ("vonari_data", "vonari_drawing"):
            self.assertNotIn("vonari_services", check_layer_links.reach(graph, layer), layer)

    def test_missing_archive_fails(self):
        with tempfile.TemporaryDirectory() as root:
            cmake = os.path.join(root, "CMakeLists.txt")
            with open(cmake, "w") as f:
                f.write(self.CMAKE)
            self.assertEqual(1, check_layer_links.main(["x", cmake, root, NM]))


if __name__ == "__main__":
    unittest.main()
