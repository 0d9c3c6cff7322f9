# Cross-compiling the products for a phone: arm64-apple-ios, iOS 15 or later,
# against an iPhoneOS SDK given by path, with clang and a Mach-O linker.
#
#   cmake --preset ios -DARD_IOS_SDK=/path/to/iPhoneOS.sdk
#
# The SDK comes from the developer (it is not on this machine, and nothing
# of it is in the tree). ARD_IOS_SDK may also be set in the environment.
set(CMAKE_SYSTEM_NAME iOS)
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(CMAKE_OSX_ARCHITECTURES arm64 CACHE STRING "The phone's architecture")
set(CMAKE_OSX_DEPLOYMENT_TARGET 15.0 CACHE STRING "The oldest iOS the products run on")

if(NOT ARD_IOS_SDK AND DEFINED ENV{ARD_IOS_SDK})
  set(ARD_IOS_SDK $ENV{ARD_IOS_SDK})
endif()
set(ARD_IOS_SDK "${ARD_IOS_SDK}" CACHE PATH "The iPhoneOS SDK folder (…/iPhoneOS.sdk)")
if(NOT ARD_IOS_SDK)
  message(FATAL_ERROR "No iPhoneOS SDK: give its folder with -DARD_IOS_SDK=/path/to/iPhoneOS.sdk "
                      "(or the environment variable ARD_IOS_SDK). See docs/device-build.md.")
endif()
# What the products need of the SDK: the runtime's headers and stubs, and C++.
set(missing "")
foreach(part usr/include/objc/runtime.h usr/include/objc/message.h usr/lib/libobjc.tbd
             usr/lib/libc++.tbd usr/include/c++/v1)
  if(NOT EXISTS "${ARD_IOS_SDK}/${part}")
    list(APPEND missing ${part})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "${ARD_IOS_SDK} is not an iPhoneOS SDK the products can build against: it lacks ${missing}.")
endif()
if(NOT ARD_IOS_SDK MATCHES "/iPhoneOS[^/]*\\.sdk/?$")
  message(FATAL_ERROR "${ARD_IOS_SDK} is not named as an iPhoneOS SDK is (iPhoneOS.sdk, iPhoneOS17.0.sdk): "
                      "CMake takes the SDK's kind from its folder's name.")
endif()
set(CMAKE_OSX_SYSROOT "${ARD_IOS_SDK}" CACHE PATH "The SDK the products build against" FORCE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARD_IOS_SDK)  # the compiler checks load this file too

# clang targets the phone itself; the linker is the platform's ld64 on a
# Mac, and lld's Mach-O linker (ld64.lld) anywhere else.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_OBJC_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET arm64-apple-ios${CMAKE_OSX_DEPLOYMENT_TARGET})
set(CMAKE_CXX_COMPILER_TARGET arm64-apple-ios${CMAKE_OSX_DEPLOYMENT_TARGET})
set(CMAKE_OBJC_COMPILER_TARGET arm64-apple-ios${CMAKE_OSX_DEPLOYMENT_TARGET})
if(NOT CMAKE_HOST_APPLE)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
  set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
  set(CMAKE_MODULE_LINKER_FLAGS_INIT -fuse-ld=lld)
endif()

# Libraries and headers come from the SDK alone, programs from the host.
set(CMAKE_FIND_ROOT_PATH "${ARD_IOS_SDK}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
