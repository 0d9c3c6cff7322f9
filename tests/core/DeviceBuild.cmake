# The phone's build as far as this machine takes it (cmake -DSOURCE=... -DWORK=...
# -P DeviceBuild.cmake): configuring without an SDK, or with a folder that
# is none, says what is missing; against a folder laid out as an SDK, with
# stubs of the device's libraries and a signer on the PATH (empty stand-ins:
# nothing of a real SDK is in the tree), it configures the products for
# arm64-apple-ios: the tweak library linked with the exports made from its
# map and its install name in the rootless layout, both products against
# libLumen by name, and the package for iphoneos-arm64 alone.
function(configure result output)
  file(REMOVE_RECURSE ${WORK}/build)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G Ninja
                          --toolchain ${SOURCE}/cmake/ios-arm64.cmake -DARD_RUNTIME=objc ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect text pattern what)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${text}")
  if(NOT flat MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match for \"${pattern}\" in:\n${text}")
  endif()
endfunction()

set(ENV{ARD_IOS_SDK} "")
configure(status out)
expect("${out}" "No iPhoneOS SDK: give its folder with -DARD_IOS_SDK=" "without an SDK")

configure(status out -DARD_IOS_SDK=${SOURCE}/docs)
expect("${out}" "is not an iPhoneOS SDK the products can build against: it lacks usr/include/objc/runtime.h, usr/include/objc/message.h, usr/lib/libobjc.tbd" "a folder that is no SDK")

set(sdk ${WORK}/iPhoneOS.sdk)
foreach(part usr/include/objc/runtime.h usr/include/objc/message.h usr/lib/libobjc.tbd usr/lib/libc++.tbd)
  file(WRITE ${sdk}/${part} "")
endforeach()
file(MAKE_DIRECTORY ${sdk}/usr/include/c++/v1)
configure(status out -DARD_IOS_SDK=${sdk})
expect("${out}" "links the device's libLumen and libsubstrate: put their .tbd stubs" "without the device's libraries")

file(WRITE ${WORK}/libraries/libLumen.tbd "")
file(WRITE ${WORK}/libraries/libsubstrate.tbd "")
file(WRITE ${WORK}/tools/ldid "#!/bin/sh\n")
file(CHMOD ${WORK}/tools/ldid PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{PATH} "${WORK}/tools:$ENV{PATH}")
configure(status out -DARD_IOS_SDK=${sdk} -DARD_DEVICE_LIBRARIES=${WORK}/libraries)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the phone's build did not configure:\n${out}")
endif()

file(READ ${WORK}/build/build.ninja ninja)
string(REGEX MATCH "build lib/ardent4.dylib:[^\n]*\n([^\n]+\n)+" tweak "${ninja}")
expect("${tweak}" "-arch arm64 -isysroot ${sdk} -miphoneos-version-min=15.0" "the tweak library's link")
expect("${tweak}" "-Wl,-exported_symbols_list,${WORK}/build/core/ardent4.exports" "the tweak library's link")
expect("${tweak}" "INSTALLNAME_DIR = /var/jb/Library/MobileSubstrate/DynamicLibraries/ " "the tweak library's install name")
expect("${tweak}" "SONAME = ardent4.dylib " "the tweak library's install name")
expect("${tweak}" "-lLumen -lsubstrate" "the tweak library's link")
string(REGEX MATCH "build lib/ArdentPrefs:[^\n]*\n([^\n]+\n)+" pane "${ninja}")
expect("${pane}" "^build lib/ArdentPrefs: CXX_MODULE_LIBRARY_LINKER" "the pane's link, as a loadable bundle")
expect("${pane}" "LINK_LIBRARIES = platform/objc/libardobjc.a -lobjc -lLumen LINK_PATH" "the pane's link")

file(READ ${WORK}/build/packaging/control control)
expect("${control}" "Architecture: iphoneos-arm64" "the package's control")
if(ninja MATCHES "liblumen_")
  message(FATAL_ERROR "the phone's build packages libLumen, which the device has of its own")
endif()
