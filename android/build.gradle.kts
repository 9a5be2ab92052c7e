// SPDX-License-Identifier: Apache-2.0
// libmodel_jni as an Android library: the native library built by the
// project's CMakeLists.txt for every Android ABI, the Java classes of java/,
// and keep rules that apps apply when they shrink their code.
plugins {
    id("com.android.library")
    `maven-publish`
}

group = "com.tarn"
version = "1.0.0"

android {
    namespace = "com.tarn.model"
    compileSdk = 35
    ndkVersion = "27.2.12479018"

    defaultConfig {
        minSdk = 21
        ndk {
            abiFilters += listOf("arm64-v8a", "armeabi-v7a", "x86_64", "x86")
        }
        externalNativeBuild {
            cmake {
                // The library uses almost nothing of the C++ runtime: a
                // private static copy, hidden by the library's link flags.
                arguments += listOf("-DANDROID_STL=c++_static")
            }
        }
        consumerProguardFiles("consumer-rules.pro")
    }

    externalNativeBuild {
        cmake {
            path = file("../CMakeLists.txt")
            version = "3.22.1"
        }
    }

    sourceSets {
        getByName("main") {
            java.srcDirs("../java")
        }
    }

    compileOptions {
        sourceCompatibility = JavaVersion.VERSION_11
        targetCompatibility = JavaVersion.VERSION_11
    }

    publishing {
        singleVariant("release") {
            withSourcesJar()
        }
    }
}

publishing {
    publications {
        register<MavenPublication>("release") {
            groupId = "com.tarn"
            artifactId = "model-jni"
            version = project.version.toString()
            afterEvaluate {
                from(components["release"])
            }
        }
    }
}
