# The check of the host compiler's dialect (tools/check-era-dialect): the plug-in's
# sources pass it, and a copy of them with one construct of a kind that compiler
# rejects planted in fails it with a finding naming that construct, for each kind.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DPYTHON=... -DCXX=... -P CheckEraDialect.cmake

cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "era dialect check: ${message}")
endfunction()

set(checker "${SOURCE_DIR}/tools/check-era-dialect")
set(sdk "${SOURCE_DIR}/sim/sdk/include")

function(run_checker source option)
  execute_process(
    COMMAND "${PYTHON}" "${checker}" --source-dir "${source}" --sdk-include "${sdk}"
      --cxx "${CXX}" ${option}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

run_checker("${SOURCE_DIR}" "")
if(NOT rc EQUAL 0)
  fail("the plug-in's own sources fail it (exit ${rc}):\n${out}")
endif()

# Each plant: the file it is added to and the checker's pass to run ("" for both);
# expect_NAME is what the output must say, plant_NAME the text appended at the
# file's end. The compile's messages are those of g++ or of clang.
set(plants
  "for_twice|context/MelText.cpp|"
  "for_twice_compiled|context/MelText.cpp|--compile-only"
  "for_then_declaration|context/StartLoop.cpp|"
  "std_fabs|context/Geometry.cpp|"
  "std_fabs_compiled|context/Geometry.cpp|--compile-only"
  "cmath_std_fabs_compiled|command/HaloDeckContextCmd.cpp|--compile-only"
  "std_size_t|command/HaloDeckContextCmd.cpp|--scan-only"
  "cmath|context/Display.cpp|--scan-only"
  "long_long|context/Slots.cpp|--scan-only"
  "variadic_macro|host/HostMel.cpp|--scan-only"
  "static_const_member|context/Events.cpp|--scan-only"
  "member_template|context/Events.cpp|--scan-only"
  "std_min|context/Dispatch.cpp|--scan-only"
  "snprintf|context/Dispatch.cpp|--scan-only"
  "alternative_token|plugin/PluginMain.cpp|--scan-only"
  "other_header|context/Slots.cpp|--scan-only")

set(redeclared "(redeclaration of [^ ]*int i|redefinition of [^ ]*i)")
set(not_in_std "(fabs[^ ]* is not a member of [^ ]*std|no member named [^ ]*fabs[^ ]* in namespace [^ ]*std)")
set(expect_for_twice "i is declared again by this for loop; the one at line [0-9]+")
set(expect_for_twice_compiled "${redeclared}")
set(expect_for_then_declaration "${redeclared}")
set(expect_std_fabs "std::fabs: the <cXXX> headers")
set(expect_std_fabs_compiled "${not_in_std}")
set(expect_cmath_std_fabs_compiled "${not_in_std}")
set(expect_std_size_t "std::size_t: the <cXXX> headers")
set(expect_cmath "#include <cmath>: the plug-in takes the C library from <math.h>")
set(expect_long_long "long long: the compiler of the host's SDK has no such type")
set(expect_variadic_macro "a variadic macro")
set(expect_static_const_member "an in-class initialiser of a static const member")
set(expect_member_template "a member template")
set(expect_std_min "min\\(: windows.h, which the host's SDK includes, defines min")
set(expect_snprintf "snprintf: a C99 library function")
set(expect_alternative_token "and: the host's compiler knows no alternative operator")
set(expect_other_header "#include <algorithm>: not a header this check knows")

set(plant_for_twice "
int plantedSum() {
  int sum = 0;
  for (int i = 0; i < 2; ++i) sum += i;
  for (int i = 0; i < 3; ++i) sum += i;
  return sum;
}
")
set(plant_for_twice_compiled "${plant_for_twice}")
set(plant_for_then_declaration "
int plantedCount() {
  int sum = 0;
  for (int i = 0; i < 2; ++i) sum += i;
  int i = sum;
  return i;
}
")
set(plant_std_fabs "
double plantedMagnitude(double v) { return std::fabs(v); }
")
set(plant_std_fabs_compiled "${plant_std_fabs}")
set(plant_cmath_std_fabs_compiled "
#include <cmath>
double plantedMagnitude(double v) { return std::fabs(v); }
")
set(plant_std_size_t "
std::size_t plantedLength = 0;
")
set(plant_cmath "
#include <cmath>
")
set(plant_long_long "
long long plantedWide = 0;
")
set(plant_variadic_macro "
#define PLANTED_RUN(...) runMel(__VA_ARGS__)
")
set(plant_static_const_member "
struct PlantedLimits {
  static const int kMost = 8;
};
")
set(plant_member_template "
struct PlantedBox {
  template <class T>
  void put(T) {}
};
")
set(plant_std_min "
int plantedLeast(int a, int b) { return std::min(a, b); }
")
set(plant_snprintf "
int plantedFormat(char* b) { return snprintf(b, 4, \"%d\", 1); }
")
set(plant_alternative_token "
bool plantedBoth(bool a, bool b) { return a and b; }
")
set(plant_other_header "
#include <algorithm>
")

foreach(row ${plants})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 option)
  set(expected "${expect_${name}}")
  set(copy "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${copy}")
  foreach(folder host context command plugin)
    file(COPY "${SOURCE_DIR}/${folder}" DESTINATION "${copy}")
  endforeach()
  file(APPEND "${copy}/${file}" "${plant_${name}}")
  run_checker("${copy}" "${option}")
  if(NOT rc EQUAL 1)
    fail("${name}: planted in ${file}, the check exits ${rc}, not 1:\n${out}")
  endif()
  if(NOT out MATCHES "${expected}")
    fail("${name}: planted in ${file}, the check does not say \"${expected}\":\n${out}")
  endif()
  # The finding names the file the construct was planted in.
  if(NOT out MATCHES "${copy}/${file}")
    fail("${name}: the check's findings do not name ${file}:\n${out}")
  endif()
  file(REMOVE_RECURSE "${copy}")
endforeach()
list(LENGTH plants count)
message(STATUS "era dialect check: the sources pass; each of ${count} planted constructs fails")
