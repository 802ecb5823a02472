#!/usr/bin/env bash
# The names of OpenGL's calls and enum words ("gl" and a capital, "GL_") have one home:
# the table of calls (core/call_table.*), and the layers that record the calls as OpenGL
# gets them (examples/recorded_gl.*, examples/inserted_calls.cpp, and
# gltools/recorded_frame_gl.h for the frame's own calls, below the table's layer). No
# other source of the layers or the tool holds one in a string literal: it asks the
# table, by the call's or the word's enum. Comments may name them. Each literal that does
# is written as FILE:LINE: "LITERAL".
# Usage: gl_names_test.sh [ROOT]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
folders=(core examples window platform gltools tools)
home=(core/call_table.h core/call_table.cpp examples/recorded_gl.h examples/recorded_gl.cpp
      examples/inserted_calls.cpp gltools/recorded_frame_gl.h)
# Literals that rightly hold such a name, each FILE|LITERAL, FILE|NAME (the literals of
# the variable's initializer) or FILE|R" (its raw strings), and why:
# - the extension the driver is asked for is neither a call nor a word of the table;
# - the C program's own code (its raw strings), written out as it stands, calls what the
#   listing never shows (glBitmap, glReadPixels, ...);
# - the lessons' menu captions stand in a table that is constant-initialized (ready
#   before any static initializer reads it); one built at run time would not be;
# - the usage text's prose names calls, and unit_tests compares the calls it lists as
#   insertable with the table's.
allowed=('platform/offscreen.cpp|"GL_MESA_framebuffer_flip_y"' 'core/c_program.cpp|R"'
         'examples/example_table.cpp|"Beispiel 7.8 (glColorMaterial)"' 'tools/snapshot_args.cpp|kSnapshotUsage')

# Prints FILE:LINE: LITERAL for each string literal of the files given that holds a GL
# name; comments, character literals and the allowed literals are passed over.
scan() {
  ALLOWED=$(printf '%s\n' "${allowed[@]}") perl -e '
    my %allowed;
    for (split /\n/, $ENV{ALLOWED}) { my ($f, $what) = split /\|/, $_, 2; $allowed{$f}{$what} = 1; }
    my $name = qr/(?<![A-Za-z0-9_])(?:gl[A-Z]|GL_)/;
    for my $file (@ARGV) {
      open(my $in, "<", $file) or die "$file: $!";
      local $/; my $text = <$in>; close $in;
      my $line = 1; my $skipUntilSemicolon = 0;
      while ($text =~ m{\G(?:
          (//[^\n]*)                                          # 1 a comment to the line end
        | (/\*.*?\*/)                                         # 2 a block comment
        | ((?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\4")              # 3 a raw string (4 delimiter, 5 text)
        | ((?:u8|u|U|L)?"((?:\\.|[^"\\\n])*)")                # 6 a string (7 text)
        | (\x27(?:\\.|[^\x27\\\n])*\x27)                      # 8 a character
        | (\d[\w.\x27]*)                                      # 9 a number, digit separators and all
        | ([A-Za-z_]\w*)                                      # 10 a name
        | (;)                                                 # 11
        | (\n)                                                # 12
        | (.)                                                 # 13 anything else
        )}gsx) {
        my ($whole, $raw, $rawText, $string, $stringText, $word, $semicolon) = ($&, $3, $5, $6, $7, $10, $11);
        my ($literal, $shown);
        if (defined $raw) { ($literal, $shown) = ($rawText, $raw) unless $allowed{$file}{q{R"}}; }
        elsif (defined $string) { ($literal = $stringText) =~ s/\\./ /g; $shown = $string; }
        elsif (defined $word) { $skipUntilSemicolon = 1 if $allowed{$file}{$word}; }
        elsif (defined $semicolon) { $skipUntilSemicolon = 0; }
        if (defined $literal && !$skipUntilSemicolon && $literal =~ $name) {
          print "$file:$line: $shown\n" unless $allowed{$file}{$shown};
        }
        $line += ($whole =~ tr/\n//);
      }
    }' "$@"
}

# The scanner on a fixture first: what it must find and what it must pass over.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/core"
cat >"$work/core/fixture.cpp" <<'EOF'
// "glEnable" in a comment
/* "GL_LIGHT0"
   over lines */
const char q = '"'; const char* a = "glEnable";
const char* b = "a\nglDisable(GL_FRONT)", *c = "OpenGL_x glutSolidSphere";
const char* d = R"x(two
words: GL_SPOT_CUTOFF)x";
int n = 1'000; const char* e = "nur GL_LIGHTING";
EOF
expected="core/fixture.cpp:4: \"glEnable\"
core/fixture.cpp:5: \"a\\nglDisable(GL_FRONT)\"
core/fixture.cpp:6: R\"x(two
words: GL_SPOT_CUTOFF)x\"
core/fixture.cpp:8: \"nur GL_LIGHTING\""
if ! found=$(cd "$work" && scan core/fixture.cpp) || [ "$found" != "$expected" ]; then
  echo "the scanner finds in its fixture:"
  echo "$found"
  echo "instead of:"
  echo "$expected"
  exit 1
fi

cd "$root" || exit 1
files=()
while IFS= read -r file; do
  for own in "${home[@]}"; do [ "$file" = "$own" ] && continue 2; done
  files+=("$file")
done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
for own in "${home[@]}"; do
  [ -f "$own" ] || { echo "$own, a home of the names, is missing"; exit 1; }
done
if ! found=$(scan "${files[@]}"); then
  echo "the scanner failed"
  exit 1
fi
if [ -n "$found" ]; then
  echo "GL names as string literals outside the table of calls and the recording layer (ask the table):"
  echo "$found"
fi
echo "${#files[@]} sources read, $(printf '%s' "$found" | grep -c '^[a-z]*/[^:]*:[0-9]*: ') literals with a GL name"
[ -z "$found" ]
