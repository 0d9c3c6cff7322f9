# The device's libraries the products link on a phone, found by their install
# names under /var/jb/usr/lib (the rootless layout): libLumen and the hooking
# library. Their stubs (.tbd) or the libraries themselves come from the
# developer, in the folder ARD_DEVICE_LIBRARIES; the Objective-C runtime and
# the C++ library come with the SDK. Defines the targets ard_lumen and ard_hooking.
set(ARD_DEVICE_LIBRARIES "" CACHE PATH "A folder with libLumen and libsubstrate (.tbd or .dylib) as the device has them")
set(missing "")
foreach(library Lumen substrate)
  if(NOT EXISTS "${ARD_DEVICE_LIBRARIES}/lib${library}.tbd" AND NOT EXISTS "${ARD_DEVICE_LIBRARIES}/lib${library}.dylib")
    list(APPEND missing lib${library})
  endif()
endforeach()
if(missing)
  list(JOIN missing " and " missing)
  message(FATAL_ERROR "The phone build links the device's ${missing}: put their .tbd stubs or the libraries "
                      "themselves (install names under /var/jb/usr/lib) in a folder and give it with "
                      "-DARD_DEVICE_LIBRARIES=/path/to/folder. See docs/device-build.md.")
endif()
function(ard_device_library target library)
  add_library(${target} INTERFACE)
  target_link_directories(${target} INTERFACE ${ARD_DEVICE_LIBRARIES})
  target_link_libraries(${target} INTERFACE ${library})
endfunction()
ard_device_library(ard_lumen Lumen)
ard_device_library(ard_hooking substrate)
