// SPDX-License-Identifier: Apache-2.0
// The Android build of libmodel_jni. `./gradlew publishToMavenLocal` here
// builds and publishes two libraries: the root project, com.tarn:model-jni
// (native library for four ABIs, Java classes, consumer keep rules, prefab
// package), and :gles, com.tarn:model-gles (the GL ES renderer and its GLES20
// binding).
pluginManagement {
    repositories {
        google()
        mavenCentral()
        gradlePluginPortal()
    }
    plugins {
        id("com.android.library") version "8.7.3"
        id("com.android.application") version "8.7.3"
    }
}

dependencyResolutionManagement {
    repositories {
        google()
        mavenCentral()
    }
}

// The project's name is also the name of its prefab package, which native
// code finds with find_package(model_jni); its Maven artifact is model-jni.
rootProject.name = "model_jni"

include(":gles")

// A sample app, when present, builds against this module.
if (file("sample/build.gradle.kts").exists()) {
    include(":sample")
}
