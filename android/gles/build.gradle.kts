// SPDX-License-Identifier: Apache-2.0
// The OpenGL ES renderer as an Android library, com.tarn:model-gles: the
// renderer of gles/core (compiled from those sources, not copies) and its
// binding to android.opengl.GLES20 (com.tarn.model.gles.android.AndroidGles).
// It depends on the model library (com.tarn:model-jni), whose keep rules
// travel with it; the renderer itself needs none: it looks nothing up by name
// and has no natives, so a shrinker may remove or rename any of it.
plugins {
    id("com.android.library")
    `maven-publish`
}

group = rootProject.group
version = rootProject.version
description = "OpenGL ES 2.0 renderer for the models of com.tarn:model-jni, bound to android.opengl.GLES20"

android {
    namespace = "com.tarn.model.gles"
    compileSdk = 35

    defaultConfig {
        minSdk = 21
    }

    sourceSets {
        getByName("main") {
            java.srcDirs("../../gles/core")
        }
    }

    compileOptions {
        sourceCompatibility = JavaVersion.VERSION_11
        targetCompatibility = JavaVersion.VERSION_11
    }

    publishing {
        singleVariant("release") {
            withSourcesJar()
            withJavadocJar()
        }
    }
}

dependencies {
    // GlesRenderer's methods take Ms3dModel and Md2Model: an app that uses
    // the renderer compiles against the model library too.
    api(project(":"))
}

publishing {
    publications {
        register<MavenPublication>("release") {
            artifactId = "model-gles"
            afterEvaluate {
                from(components["release"])
            }
        }
    }
}
