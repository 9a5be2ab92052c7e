// SPDX-License-Identifier: Apache-2.0
// The sample app: one activity that draws a sample model with GlesRenderer
// through android.opengl.GLES20, the same renderer the desktop tests draw
// through JOGL. It takes the renderer and its GLES20 binding from the
// renderer library (:gles, com.tarn:model-gles), as an app would, and the
// sample models from samples/ as its assets.
plugins {
    id("com.android.application")
}

android {
    namespace = "com.tarn.model.sample"
    compileSdk = 35

    defaultConfig {
        applicationId = "com.tarn.model.sample"
        minSdk = 21
        targetSdk = 35
        versionCode = 1
        versionName = "1.0.0"
    }

    sourceSets {
        getByName("main") {
            assets.srcDirs("../../samples")
        }
    }

    compileOptions {
        sourceCompatibility = JavaVersion.VERSION_11
        targetCompatibility = JavaVersion.VERSION_11
    }
}

dependencies {
    implementation(project(":gles"))
}
