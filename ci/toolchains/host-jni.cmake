# SPDX-License-Identifier: Apache-2.0
# jni.h for a cross build: the host JDK's headers serve every Linux target
# (jni_md.h sizes jlong by the target's data model). The library links no JVM
# library, so the library entries only satisfy FindJNI.
if(DEFINED ENV{JAVA_HOME})
  set(_model_jdk $ENV{JAVA_HOME})
else()
  find_program(_model_javac javac REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  file(REAL_PATH ${_model_javac} _model_javac_real)
  get_filename_component(_model_jdk ${_model_javac_real} DIRECTORY)
  get_filename_component(_model_jdk ${_model_jdk} DIRECTORY)
endif()
set(JAVA_INCLUDE_PATH ${_model_jdk}/include CACHE PATH "")
set(JAVA_INCLUDE_PATH2 ${_model_jdk}/include/linux CACHE PATH "")
set(JAVA_AWT_INCLUDE_PATH ${_model_jdk}/include CACHE PATH "")
set(JAVA_AWT_LIBRARY ${_model_jdk}/lib/libjawt.so CACHE FILEPATH "")
set(JAVA_JVM_LIBRARY ${_model_jdk}/lib/server/libjvm.so CACHE FILEPATH "")
