// SPDX-License-Identifier: Apache-2.0
// The Android build of libmodel_jni. `./gradlew publishToMavenLocal` here
// builds and publishes two libraries: the root project, com.tarn:model-jni
// (native library for four ABIs, Java classes, consumer keep rules), and
// :gles, com.tarn:model-gles (the GL ES renderer and its GLES20 binding).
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

rootProject.name = "model-jni"

include(":gles")

// A sample app, when present, builds against this module.
if (file("sample/build.gradle.kts").exists()) {
    include(":sample")
}
