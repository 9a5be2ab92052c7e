// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.io.File;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * model-tool: loads MS3D and MD2 models with libmodel_jni exactly as an app
 * does, and prints what the library reports ({@code info}) or renders the
 * library's own geometry buffers to PNG or animated GIF ({@code render}), or
 * writes them as glTF 2.0 ({@code convert}).
 * Every problem ends in one line on stderr and a non-zero exit status.
 */
public final class ModelTool {
    private ModelTool() {}

    public static void main(String[] args) {
        int status = run(args, System.out, System.err);
        System.out.flush();
        System.exit(status);
    }

    /** Runs the tool and returns its exit status instead of exiting. */
    public static int run(String[] args, PrintStream out, PrintStream err) {
        try {
            if (args.length > 0 && (args[0].equals("--help") || args[0].equals("-h") || args[0].equals("help"))) {
                out.println(Options.USAGE);
                return 0;
            }
            Options o = Options.parse(args);
            if (o.command.equals("convert")) {
                Convert.run(o, out, err);
                return 0;
            }
            List<String> files = new ArrayList<>();
            if (o.file != null) files.add(o.file);
            else files.addAll(ModelFile.samples());
            if (o.command.equals("info")) info(o, files, out);
            else render(o, files, out, err);
            return 0;
        } catch (ToolException e) {
            err.println("model-tool: " + e.getMessage());
            return e.status;
        } catch (UnsatisfiedLinkError e) {
            err.println("model-tool: cannot load libmodel_jni (" + e.getMessage()
                    + "); run it through the model-tool launcher or set -Djava.library.path");
            return 5;
        } catch (OutOfMemoryError e) {
            err.println("model-tool: out of memory");
            return 5;
        } catch (RuntimeException | Error e) {
            err.println("model-tool: internal error: " + e);
            return 5;
        }
    }

    private static void info(Options o, List<String> files, PrintStream out) throws ToolException {
        List<Object> all = new ArrayList<>();
        for (String f : files) {
            Map<String, Object> info = Info.describe(ModelFile.open(f));
            if (o.json) all.add(info);
            else {
                if (!all.isEmpty()) out.println();
                Info.printText(out, info);
                all.add(info);
            }
        }
        if (o.json) out.print(Json.write(all.size() == 1 ? all.get(0) : all));
    }

    private static void render(Options o, List<String> files, PrintStream out, PrintStream err) throws ToolException {
        for (String f : files) {
            ModelFile file = ModelFile.open(f);
            File target;
            if (o.file == null) target = Render.defaultTarget(file, o, o.out != null ? o.out : "out");
            else if (o.out != null && new File(o.out).isDirectory()) target = Render.defaultTarget(file, o, o.out);
            else if (o.out != null) target = new File(o.out);
            else target = Render.defaultTarget(file, o, "out");
            Render.renderFile(file, o, target, out, err);
        }
    }
}
