// SPDX-License-Identifier: Apache-2.0
// The Android library module of libmodel_jni: `gradle publishToMavenLocal`
// here builds the AAR (native library for four ABIs, Java classes, consumer
// keep rules) and publishes it as com.tarn:model-jni.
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

// A sample app, when present, builds against this module.
if (file("sample/build.gradle.kts").exists()) {
    include(":sample")
}
