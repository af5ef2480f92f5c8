#!/usr/bin/env bash
# Logic never pulls a Qt Widgets header.
#
# A unit (x.h and x.cpp) is a form when one of its files declares a class
# derived from a widget class (a Qt Widgets class or one of our forms), and a
# form helper when its header speaks of widgets (takes or returns one); every
# other unit of src/platform, src/core and src/comm is logic, and so is every
# *_fields unit wherever it lives. A logic unit fails when its files, or the
# project headers they include (followed to the end), include a header of
# Qt Widgets or one of the print dialogs. The platform's doors below are the
# places where Qt gives a service only through Qt Widgets.
#
# usage: check-widget-headers.sh <source dir> <QtWidgets include dir>
set -euo pipefail
src_root=${1:?source dir}/src
widgets_dir=${2:?QtWidgets include dir}

# platform/sounds: the system beep is QApplication::beep().
doors=(platform/dialogs platform/file_dialogs platform/sounds)

declare -A widget_header=()
for f in "$widgets_dir"/*; do
  widget_header[$(basename "$f")]=1
done
for f in QPrintDialog QPrintPreviewDialog QPrintPreviewWidget QPageSetupDialog \
         qprintdialog.h qprintpreviewdialog.h qprintpreviewwidget.h qpagesetupdialog.h; do
  widget_header[$f]=1
done
if [ ${#widget_header[@]} -lt 50 ]; then
  echo "no Qt Widgets headers found in $widgets_dir" >&2
  exit 2
fi

cd "$src_root"
mapfile -t files < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

# Classes derived from widget classes, to a fixed point: a class is a widget
# when its base is a Qt Widgets class (its header is one) or such a class of ours.
declare -A widget_class=()
declare -A form_file=()
decls=$(grep -HoE 'class[[:space:]]+[A-Za-z_][A-Za-z0-9_]*([[:space:]]+final)?[[:space:]]*:[[:space:]]*(public|protected|private)?[[:space:]]*[A-Za-z_][A-Za-z0-9_:]*' \
        "${files[@]}" 2>/dev/null || true)
changed=1
while [ $changed -eq 1 ]; do
  changed=0
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    file=${line%%:*}
    rest=${line#*:}
    [[ $rest =~ ^class[[:space:]]+([A-Za-z0-9_]+).*:[[:space:]]*(public|protected|private)?[[:space:]]*([A-Za-z0-9_:]+)$ ]] || continue
    cls=${BASH_REMATCH[1]}
    base=${BASH_REMATCH[3]##*::}
    if [ -n "${widget_header[$base]:-}" ] || [ -n "${widget_class[$base]:-}" ]; then
      if [ -z "${widget_class[$cls]:-}" ]; then widget_class[$cls]=1; changed=1; fi
      form_file[$file]=1
    fi
  done <<<"$decls"
done

declare -A form_unit=()
for f in "${!form_file[@]}"; do form_unit[${f%.*}]=1; done
for d in "${doors[@]}"; do form_unit[$d]=1; done
for f in "${files[@]}"; do
  [[ $f == *.h ]] || continue
  while IFS= read -r word; do
    if [ -n "${widget_header[$word]:-}" ]; then form_unit[${f%.*}]=1; break; fi
  done < <(grep -v '^[[:space:]]*#' "$f" | sed 's#//.*##' | grep -oE '\<Q[A-Z][A-Za-z]+\>' | sort -u)
done

# What every file includes: the first widget header it names itself, and the
# project headers it names (same folder first, then from src/).
declare -A exists=()
for f in "${files[@]}"; do exists[$f]=1; done
declare -A direct=()
declare -A deps=()
while IFS= read -r line; do
  file=${line%%:*}
  [[ ${line#*:} =~ include[[:space:]]*([<\"][^>\"]+[>\"]) ]] || continue
  inc=${BASH_REMATCH[1]}
  if [[ $inc == \<* ]]; then
    h=${inc#<}; h=${h%>}; h=${h#QtWidgets/}; h=${h#QtPrintSupport/}
    if [ -n "${widget_header[$h]:-}" ] && [ -z "${direct[$file]:-}" ]; then
      direct[$file]="$file: $inc"
    fi
  else
    h=${inc#\"}; h=${h%\"}
    dir=${file%/*}
    if [ -n "${exists[$dir/$h]:-}" ]; then deps[$file]+=" $dir/$h"
    elif [ -n "${exists[$h]:-}" ]; then deps[$file]+=" $h"; fi
  fi
done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "${files[@]}")

# Followed to the end: a file pulls what it names or what any header it names pulls.
declare -A pulled=()
for f in "${files[@]}"; do pulled[$f]=${direct[$f]:-}; done
changed=1
while [ $changed -eq 1 ]; do
  changed=0
  for f in "${files[@]}"; do
    [ -z "${pulled[$f]}" ] || continue
    for d in ${deps[$f]:-}; do
      if [ -n "${pulled[$d]:-}" ]; then pulled[$f]=${pulled[$d]}; changed=1; break; fi
    done
  done
done

fail=0
checked=0
for f in "${files[@]}"; do
  unit=${f%.*}
  case $f in
    platform/*|core/*|comm/*|*_fields.h|*_fields.cpp) ;;
    *) continue ;;
  esac
  if [[ $f != *_fields.* ]] && [ -n "${form_unit[$unit]:-}" ]; then continue; fi
  checked=$((checked + 1))
  hit=${pulled[$f]}
  if [ -n "$hit" ]; then
    echo "logic unit $f pulls a widget header: $hit"
    fail=1
  fi
done
echo "$checked logic files checked"
exit $fail
