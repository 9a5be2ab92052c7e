// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

/**
 * A problem the user can act on: bad input, a bad option, a file that is not a
 * model. The tool prints its message as one line on stderr and exits with its
 * status; it never shows a stack trace for it.
 */
final class ToolException extends Exception {
    private static final long serialVersionUID = 1L;

    /** Exit status of a command-line mistake (unknown option, bad value). */
    static final int USAGE = 2;
    /** Exit status of a file the tool cannot use (missing, not a model, truncated, rejected). */
    static final int BAD_INPUT = 3;
    /** Exit status of an output that cannot be written. */
    static final int OUTPUT = 4;
    /** Exit status when the machine lacks what a command needs (the library, an OpenGL ES context). */
    static final int ENVIRONMENT = 5;

    final int status;

    ToolException(int status, String message) {
        super(message);
        this.status = status;
    }

    static ToolException usage(String message) {
        return new ToolException(USAGE, message);
    }

    static ToolException input(String message) {
        return new ToolException(BAD_INPUT, message);
    }
}
